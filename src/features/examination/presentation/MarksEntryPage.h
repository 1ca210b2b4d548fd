#pragma once

#include "core/utils/UnsavedWork.h"
#include "features/examination/presentation/MarksSheetKeptEdits.h"
#include "features/examination/services/MarksSheetReads.h"
#include "ui/widgets/ChoiceBox.h"

#include <QCoro/QCoroTask>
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
class ReadStatus;
class SchoolScope;

// The examination marks sheet of one class and section: choose exam, class, section, subject and
// maximum; type one mark per student (Enter goes to the next listed line); watch grades and figures
// follow each keystroke; save the sheet locally with one queued server write (Ctrl+S or the button);
// print the award list. Its reads (classes, subjects, students and stored marks) are MarksSheetReads';
// the body shows the read that stands in the way, or the sheet, and its pickers follow their reads.
// A save is saveMarksSheet's; the page shows what it tells. Marks not saved are asked about
// before another exam, class, section or subject, a school switch, signing out or closing drops them.
class MarksEntryPage final : public QWidget, public UnsavedWork {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksEntryPage)

public:
    explicit MarksEntryPage(QWidget* parent = nullptr);
    ~MarksEntryPage() override;

    bool isModified() const override;
    QString unsavedEdits() const override;
    std::optional<KeptEdits> keptEdits() const override;
    // Opens the sheet the marks were typed on and types them back once it is read.
    bool takeBack(const KeptEdits& edits) override;

    MarksSheetReads* reads() const { return m_reads; }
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

    bool isLoading() const;
    bool isSaving() const { return m_saving; }
    // The schedule of the current choices.
    QString scheduleId() const;

    // Opens the marks field of the given sheet line and gives it the focus.
    void focusLine(int line);

    // Both do nothing while the sheet is not current or a save runs; a save then says why.
    void saveMarks();
    void printAwardList();
    // Reads the sheet of the current choices again; a good read's lines stay while it runs and, if it
    // fails, under a notice that they are not current. Retry asks about unsaved marks first.
    QCoro::Task<> reload();

signals:
    // A read of the sheet's choices or lines ended (landed or failed; not when a newer one overtook it).
    void loadFinished();
    void saveFinished();

protected:
    bool event(QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildSelectors();
    QWidget* buildFigures();
    QWidget* buildBody();

    // Choices first (classes, then the chosen class's sections and subjects), then the sheet; each
    // read waits for the one before.
    QCoro::Task<> reloadAll();
    QCoro::Task<> readSubjects();
    QCoro::Task<> readSheet();
    // The body shows `read`: the classes or subjects while one of them stands in the way, else the sheet.
    void follow(const ReadStatus* read);
    QCoro::Task<> retry();
    // A picker changed: asks before unsaved marks are dropped, and puts it back on "Keep editing".
    QCoro::Task<> choose(QComboBox* picker);

    void fillClasses();
    void fillSections();
    void fillSubjects();
    QList<SheetClassChoice> classChoices() const;
    std::optional<SheetClassChoice> chosenClass() const;
    std::optional<SheetSectionChoice> chosenSection() const;
    ExamMarksSheet currentSheet() const;
    QString tenantId() const;

    void showSheet();
    // Types marks taken back into the sheet just shown, when it is theirs.
    void putTakenBackMarks();
    void onMaxMarksEdited(const QString& text);
    void onNextLineRequested(int row);
    void openField(const QModelIndex& index);
    void updateOfflineNotice();
    void updateFigures();
    void updateActions();
    void clearSchoolData();
    QCoro::Task<> runSave();

    ExaminationService* m_service = nullptr;
    MarksSheetReads* m_reads;
    MarksSheetModel* m_sheet;
    MarksSheetDelegate* m_delegate;
    SchoolScope* m_school;
    std::optional<KeptMarks> m_takenBack; // marks of an ended session, until their sheet is read
    ChoiceBox* m_exam = nullptr;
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
    bool m_saving = false;
};
