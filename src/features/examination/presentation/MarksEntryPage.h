#pragma once

#include "core/utils/RequestSequenceTracker.h"
#include "features/examination/domain/models/MarksSheetChoices.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/students/data/models/StudentRemoteModels.h"
#include "ui/widgets/ChoiceBox.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

class ListStateView;
class MarksSheetDelegate;
class MarksSheetModel;
class ProgressRing;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SchoolScope;

// The examination marks sheet of one class and section: choose exam, class, section, subject and
// maximum; type one mark per student (Enter goes to the next listed line); watch grades and figures
// follow each keystroke; save the sheet locally with one queued server write (Ctrl+S or the button);
// print the award list. Choices and students come from the server, or from the school's local
// students when the server cannot be reached. A read that fails otherwise shows its reason with
// Retry, never an empty sheet; the students of the last good read of the same class and section
// stay, marked as not current.
class MarksEntryPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksEntryPage)

public:
    explicit MarksEntryPage(QWidget* parent = nullptr);
    ~MarksEntryPage() override;

    MarksSheetModel* sheet() const { return m_sheet; }
    QTableView* grid() const { return m_grid; }
    MarksSheetDelegate* delegate() const { return m_delegate; }
    QComboBox* examSelector() const { return m_exam; }
    QComboBox* classSelector() const { return m_class; }
    QComboBox* sectionSelector() const { return m_section; }
    QComboBox* subjectSelector() const { return m_subject; }
    QLineEdit* maxMarksField() const { return m_maxMarks; }
    QLineEdit* searchField() const { return m_search; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* printButton() const { return m_print; }
    QLabel* banner() const { return m_banner; }
    // Shown while this computer's classes or students stand in for a server that cannot be reached.
    QLabel* offlineNotice() const { return m_offlineNotice; }
    ListStateView* listState() const { return m_states; }
    // The text of the body when it shows no current grid: the empty sheet, or a failed read's reason.
    QString bodyMessage() const;
    // "Total Students", "Marks Recorded" and "Class Average" as shown ("—" while the sheet is not
    // current).
    QString figure(const QString& title) const;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // The schedule of the current choices.
    QString scheduleId() const;

    // Opens the marks field of the given sheet line and gives it the focus.
    void focusLine(int line);

    // Both do nothing while a load or a save runs.
    void saveMarks();
    void printAwardList();

signals:
    // A load of the sheet ended (applied, failed or dropped for a newer one).
    void loadFinished();
    void saveFinished();

protected:
    bool event(QEvent* event) override;

private:
    // Where a failed load starts again on Retry: the classes, the chosen class's subjects, the sheet.
    enum class Stage { Classes, Subjects, Sheet };
    // Reads this computer's data answered in place of a server that could not be reached.
    enum OfflinePart { ClassesOffline = 1, SubjectsOffline = 2, StudentsOffline = 4 };
    // The students of one class and section as the last good read gave them.
    struct ReadStudents {
        QString classId;
        QString sectionId;
        QList<StudentRemoteModel> students;
    };

    QWidget* buildHeader();
    QWidget* buildSelectors();
    QWidget* buildFigures();
    QWidget* buildBody();

    // Choices first (classes, then the chosen class's sections and subjects), then the sheet.
    void reloadAll();
    void chooseClass();
    void chooseSheet();
    QCoro::Task<> runReloadAll(qint64 ticket);
    QCoro::Task<> runChooseClass(qint64 ticket);
    QCoro::Task<> runLoadSheet(qint64 ticket);
    QCoro::Task<> runSave();
    void retry();

    void fillClasses(const QList<SheetClassChoice>& classes);
    void fillSections();
    void fillSubjects(const QStringList& subjects);
    std::optional<SheetClassChoice> chosenClass() const;
    std::optional<SheetSectionChoice> chosenSection() const;
    ExamMarksSheet currentSheet() const;
    QString tenantId() const;

    void beginLoad();
    void showLoadError(Stage stage, const QString& message);
    void setOffline(OfflinePart part, bool offline);
    void onMaxMarksEdited(const QString& text);
    void onNextLineRequested(int row);
    void openField(const QModelIndex& index);
    void updateFigures();
    void updateActions();
    void clearSchoolData();

    ExaminationService* m_service = nullptr;
    MarksSheetModel* m_sheet;
    MarksSheetDelegate* m_delegate;
    SchoolScope* m_school;
    QComboBox* m_exam = nullptr;
    ChoiceBox* m_class = nullptr;
    ChoiceBox* m_section = nullptr;
    ChoiceBox* m_subject = nullptr;
    QLineEdit* m_maxMarks = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_save = nullptr;
    ProgressRing* m_saveRing = nullptr;
    QPushButton* m_print = nullptr;
    QLabel* m_banner = nullptr;
    QLabel* m_offlineNotice = nullptr;
    QLabel* m_totalFigure = nullptr;
    QLabel* m_recordedFigure = nullptr;
    QLabel* m_averageFigure = nullptr;
    ListStateView* m_states = nullptr;
    QLabel* m_emptyText = nullptr;
    QTableView* m_grid = nullptr;

    QList<SheetClassChoice> m_classes;
    RequestSequenceTracker m_loads;
    bool m_loading = true;
    bool m_saving = false;
    Stage m_failedStage = Stage::Classes;
    int m_offline = 0; // OfflinePart flags
    std::optional<ReadStudents> m_lastStudents;
    // The sheet whose lines are shown, once a load has succeeded: saves go under it.
    std::optional<ExamMarksSheet> m_loadedSheet;
};
