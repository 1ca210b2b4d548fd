#pragma once

#include "core/storage/database/SyncOutboxTable.h"
#include "core/utils/UnsavedWork.h"
#include "features/attendance/data/models/QueuedRegister.h"
#include "features/attendance/presentation/RegisterKeptEdits.h"
#include "features/attendance/services/AttendanceRegisterReads.h"
#include "features/productivity/data/models/PrintingModels.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <memory>
#include <optional>

class AttendanceFigureStrip;
class AttendanceRegisterModel;
class AttendanceRegisterView;
class ChoiceBox;
class ListStateView;
class QLabel;
class QPushButton;
class ProgressRing;
class RetryState;
class SchoolScope;
template <typename T> class WatchedQuery;

// The register a teacher takes for one class, section and day: one line per student, marked by
// single keys or clicks, saved whole and printable as a one-day summary. Its reads (the school's
// classes, the register's students and the day's marks, with this computer's store standing in for
// a server that gives no answer) are AttendanceRegisterReads'; the page shows what they hold. Ctrl+S
// saves anywhere on the page, or says why the register cannot be saved. Marks not saved are asked
// about before another class, section or day, a school switch, signing out or closing drops them.
class AttendancePage final : public QWidget, public UnsavedWork {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendancePage)

public:
    static inline const QDate firstPickableDate{2020, 1, 1};
    static inline const QDate lastPickableDate{2030, 1, 1};

    explicit AttendancePage(QWidget* parent = nullptr);
    ~AttendancePage() override;

    // Reads the register of the current selection; a newer read supersedes an older one's answer.
    QCoro::Task<> reload();
    QCoro::Task<> save();
    void markAllPresent();
    QCoro::Task<> printRegister();
    // Opens the date picker; a picked day becomes the register's date.
    QCoro::Task<> pickDate();

    bool isModified() const override;
    QString unsavedEdits() const override;
    std::optional<KeptEdits> keptEdits() const override;
    // Opens the register the marks were typed on and puts them back once it is read.
    bool takeBack(const KeptEdits& edits) override;

    // Read back by tests.
    AttendanceRegisterReads* reads() const { return m_reads; }
    ListStateView* listState() const { return m_list; }
    bool isLoading() const;
    bool isSaving() const { return m_saving; }
    QDateTime selectedDate() const { return m_date; }
    QString selectedClass() const;
    QString selectedSection() const;
    AttendanceRegisterModel* registerModel() const { return m_model; }
    QString numberColumnTitle() const;
    AttendanceRegisterView* registerView() const { return m_view; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* markAllButton() const { return m_markAll; }
    QPushButton* dateChip() const { return m_dateChip; }
    ChoiceBox* classBox() const { return m_classBox; }
    ChoiceBox* sectionBox() const { return m_sectionBox; }
    QWidget* currentArea() const;
    RetryState* errorArea() const;
    QWidget* emptyArea() const { return m_emptyArea; }
    // Shown while the register comes from this computer's store instead of the server.
    QLabel* offlineNotice() const { return m_offlineNotice; }
    // Shown while the shown register waits in the outbox: kept here, in doubt, set aside or refused.
    QLabel* queueNotice() const { return m_queueNotice; }
    // Shown while the register holds no marks of its day, only the default ones.
    QLabel* untakenNotice() const { return m_untakenNotice; }
    QString emptyText() const;
    // Who the figures count and who they leave out, as the page states it under them.
    QString countRule() const;
    // "Total Students: 5", "Present (80%): 4", ... in badge order.
    QStringList figures() const;
    // What Print Register hands to the document builder, with its title and file base name.
    AttendanceSummaryPrintData printData() const;
    QString printTitle() const;
    QString printFileBaseName() const;
    // The date picker's last day: 1 January 2030, or today once that has passed.
    static QDate lastPickableDay(const QDate& today);

signals:
    void loadFinished();
    void saveFinished();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* buildHeading();
    QWidget* buildSelectionBar();
    QWidget* buildRegisterArea();
    QCoro::Task<> start();
    // The pickers from the classes read; a choice is kept where the new choices hold it.
    void fillClassChoices(const QString& preferredClass = QStringLiteral("Grade 10"),
                          const QString& preferredSection = QStringLiteral("A"));
    void fillSectionChoices(const QString& preferredSection = QStringLiteral("A"));
    // The classes read again; the pickers keep the register shown where they can.
    QCoro::Task<> refreshClasses();
    void updateOfflineNotice();
    // The pickers back on the register shown, after "Keep editing".
    void showSelectionOf(const RegisterSelection& selection);
    QCoro::Task<> chooseClass();
    QCoro::Task<> chooseSection();
    QCoro::Task<> retry();
    void showLines();
    void render();
    void updateFigures(const QStringList& statuses);
    void updateDateChip();
    // The day-not-taken notice, after any change of the marks.
    void updateUntakenNotice();
    // Why the register cannot be saved now; empty when it can.
    QString whyNotSavable() const;
    // The school, class, section and day the pickers choose.
    RegisterSelection currentSelection() const;
    static QueuedRegister queuedRegisterOf(const RegisterSelection& selection);
    void watchQueue();
    void updateQueueNote();
    // The pickers and the date on the register of marks taken back.
    void showTakenBackRegister();
    // Puts marks taken back on the register just read, when it is theirs.
    void putTakenBackMarks();

    AttendanceRegisterReads* m_reads = nullptr;
    AttendanceRegisterModel* m_model = nullptr;
    AttendanceRegisterView* m_view = nullptr;
    ListStateView* m_list = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_markAll = nullptr;
    QPushButton* m_save = nullptr;
    ProgressRing* m_saveRing = nullptr;
    QPushButton* m_dateChip = nullptr;
    ChoiceBox* m_classBox = nullptr;
    ChoiceBox* m_sectionBox = nullptr;
    AttendanceFigureStrip* m_figures = nullptr;
    QWidget* m_emptyArea = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_numberTitle = nullptr;
    QLabel* m_offlineNotice = nullptr;
    QLabel* m_queueNotice = nullptr;
    QLabel* m_untakenNotice = nullptr;
    std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> m_queue;
    QWidget* m_registerArea = nullptr;

    SchoolScope* m_school = nullptr;
    std::optional<KeptMarks> m_takenBack; // marks of an ended session, until their register is read
    QDateTime m_date = QDateTime::currentDateTime();
    bool m_started = false;
    bool m_saving = false;
    // Whether the server answered the latest read or save of the register; unknown before any.
    std::optional<bool> m_serverAnswered;
};
