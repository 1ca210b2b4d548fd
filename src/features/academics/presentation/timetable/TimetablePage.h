#pragma once

#include "features/academics/presentation/timetable/ScheduleSlotChoices.h"
#include "features/academics/services/TimetableReads.h"
#include "ui/widgets/ChoiceBox.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class AcademicsRepository;
class ActionEmptyState;
class DirectoryRowDelegate;
class ListStateView;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QToolButton;
class SchoolScope;
class TimetableDayModel;

// The school's weekly class schedule, one weekday at a time, by class section, by teacher or by
// room. Reads its choices when first shown and again for each newly chosen school; the entries are
// read again after every change of filter, on refresh and after a slot is scheduled or removed
// (reads()). The pickers and the list follow those reads: the list says once why the choices or the
// entries could not be read, and no entries are read while the section view has no section.
// Scheduling and removing slots are offered to school and campus administrators only.
class TimetablePage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimetablePage)

public:
    enum class ViewMode { Section, Teacher, Room };

    explicit TimetablePage(QWidget* parent = nullptr);

    // The start-up load: years, terms, classes, periods and teachers together, then the entries.
    QCoro::Task<> loadServerData();
    // Reads the entries for the current filters; a failure keeps the shown entries, not current.
    QCoro::Task<> fetchLiveEntries();
    // Asks, then removes one entry and reads the entries again.
    QCoro::Task<> deleteEntry(QString entryId);
    // The schedule-slot dialog, opened once the chosen class's subjects have answered.
    QCoro::Task<> showScheduleSlotDialog();

    // Read back by tests.
    bool canSchedule() const { return m_canSchedule; }
    TimetableReads& reads() const { return *m_reads; }
    // The choices or the entries are being read.
    bool isLoading() const;
    QString selectedDay() const { return m_selectedDay; }
    const std::optional<SectionModel>& selectedSection() const { return m_selectedSection; }
    const std::optional<TeacherEntry>& selectedTeacher() const { return m_selectedTeacher; }
    // The entries of the last good read.
    const QList<TimetableEntryModel>& entries() const;
    TimetableDayModel* dayModel() const { return m_dayModel; }
    QComboBox* classBox() const { return m_classBox; }
    QComboBox* sectionBox() const { return m_sectionBox; }
    QComboBox* yearBox() const { return m_yearBox; }
    QComboBox* termBox() const { return m_termBox; }
    QComboBox* teacherBox() const { return m_teacherBox; }
    QAbstractButton* modeButton(ViewMode mode) const;
    QAbstractButton* dayButton(const QString& day) const;
    QPushButton* periodsButton() const { return m_periodsButton; }
    QPushButton* scheduleButton() const { return m_scheduleButton; }
    QToolButton* refreshButton() const { return m_refreshButton; }
    QProgressBar* progressBar() const { return m_progress; }
    QListView* list() const { return m_list; }
    DirectoryRowDelegate* rowDelegate() const { return m_rowDelegate; }
    ActionEmptyState* emptyState() const { return m_emptyState; }
    QWidget* loadingState() const;
    ListStateView* listState() const { return m_listState; }
    // What the schedule card shows: the list, the empty state, the loading state, the failed one or
    // (no section chosen) the idle one.
    QWidget* shownState() const;
    QLabel* idleText() const { return m_idleText; }
    // Names a list that could not be read where the card itself does not.
    QLabel* listNotice() const { return m_listNotice; }

signals:
    void loadFinished();
    void entriesFetched();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildToolbar();
    QWidget* buildDayStrip();
    QWidget* buildScheduleCard();

    void clearSchoolData();
    // What the signed-in user may change: scheduling and removing slots.
    void applyRole();
    void applyLoadedLists();
    // The list follows the choices' read until they are known, then the entries'.
    void followReads();
    void chooseClass(const QString& name);
    void chooseSection(const QString& name);
    void chooseMode(ViewMode mode);
    void chooseDay(const QString& day);
    void refillClassBoxes();
    void refillSectionBox();
    void refillChoiceBoxes();
    void refillYearBox();
    // The chosen session's terms.
    void refillTermBox();
    void refillTeacherBox();
    // Only the teacher view offers the teacher choice: while teachers are listed, or their read failed.
    void showTeacherField();
    void renderEntries();
    void renderLoading();
    TimetableChoices choices() const;
    // A picker's list that could not be read, named as the page names it ("The teachers could not be
    // loaded: …").
    static QString listFailure(TimetableReads::List list, const ReadFailure& failure);
    // The terms of the chosen session, which the term picker offers.
    QList<AcademicTermModel> termsOfSession() const;
    // The first list the current view needs that is not known (the sessions, then the classes of
    // the section view or the teachers of the teacher view); none when all are.
    const ReadStatus* missingList() const;
    void retryRead();
    void startFetch();
    void startScheduleSlotDialog();
    ScheduleSlotChoices scheduleSlotChoices() const;

    SchoolScope* m_school = nullptr;
    TimetableReads* m_reads = nullptr;
    bool m_started = false;
    bool m_canSchedule = false;
    AcademicsRepository* m_repository = nullptr;
    bool m_openingDialog = false;
    ViewMode m_viewMode = ViewMode::Section;
    QString m_selectedClassName;
    QString m_selectedSectionName;
    QString m_selectedDay = QStringLiteral("Monday");
    std::optional<AcademicYearModel> m_selectedYear;
    std::optional<AcademicTermModel> m_selectedTerm;
    std::optional<AcademicClassModel> m_selectedClass;
    std::optional<SectionModel> m_selectedSection;
    std::optional<TeacherEntry> m_selectedTeacher;

    ChoiceBox* m_classBox = nullptr;
    ChoiceBox* m_sectionBox = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    QButtonGroup* m_dayGroup = nullptr;
    QPushButton* m_periodsButton = nullptr;
    QPushButton* m_scheduleButton = nullptr;
    QWidget* m_yearField = nullptr;
    ChoiceBox* m_yearBox = nullptr;
    QWidget* m_termField = nullptr;
    ChoiceBox* m_termBox = nullptr;
    QWidget* m_teacherField = nullptr;
    ChoiceBox* m_teacherBox = nullptr;
    QToolButton* m_refreshButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_listNoticeBand = nullptr;
    QLabel* m_listNotice = nullptr;
    QLabel* m_idleText = nullptr;
    ListStateView* m_listState = nullptr;
    QListView* m_list = nullptr;
    TimetableDayModel* m_dayModel = nullptr;
    DirectoryRowDelegate* m_rowDelegate = nullptr;
    ActionEmptyState* m_emptyState = nullptr;
};
