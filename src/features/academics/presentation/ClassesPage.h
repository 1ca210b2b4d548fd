#pragma once

#include "core/utils/RequestSequenceTracker.h"
#include "features/academics/domain/ClassesPageState.h"
#include "features/branches/data/models/CampusBranchModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>

class AcademicsRepository;
class AuthBloc;
class BranchRemoteRepository;
class ProgressRing;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class SchoolScope;
class StudentRemoteRepository;
struct User;

// The academic structure at "/classes": a header, the filters bar (academic year, campus, load
// state) and six tabs over one shared state (ClassesPageState).
//
// For the tabs: each tab is a slot whose content is set with setTabContent() (until then the slot
// shows the tab's label); the content reads state(), changes the selection with selectClass(),
// reloads with loadBackendData() after a successful write, and follows stateChanged(). Role tests
// come from AcademicRoles for the signed-in user.
//
// Loads use the repository's throwing reads. Every list's reads are numbered and only the latest
// stores its answer; a failed read keeps that list's previous value and the load ends with one red
// snack bar naming what failed.
//
// A load reads what every tab shows (the classes, the academic years and the approval counts) and
// the lists of the tabs opened under the current school; a tab's own lists are read when it is
// first opened, so the first tab is not kept waiting behind lists nobody looks at.
class ClassesPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassesPage)

public:
    enum Tab { ClassesTab = 0, SyllabusTab, ApprovalsTab, CatalogTab, PeriodsTab, TermsTab };
    static constexpr int kTabCount = 6;
    enum List {
        ClassesList = 0x1,
        ApprovalsSummaryList = 0x2,
        PendingApprovalsList = 0x4,
        ClassSubjectsList = 0x8,
        SubjectsList = 0x10,
        PeriodsList = 0x20,
        AcademicYearsList = 0x40,
        TermsList = 0x80,
        TeachersList = 0x100,
    };
    Q_DECLARE_FLAGS(Lists, List)
    static constexpr int kListCount = 9;
    // What a tab shows and what its dialogs need, beyond the lists every load reads.
    static Lists listsOf(int tab);
    // How a list's reads under the current school stand. A count or an empty text drawn from the
    // list follows only `current`; a failed read keeps what the last good one stored.
    struct ListStatus {
        bool reading = false;  // a read is under way
        bool everRead = false; // a read under this school succeeded: its answer is in state()
        bool current = false;  // the last read that ended succeeded (still so while another runs)
        QString failure;       // the last read that ended failed: why, in the office's words
    };
    // Below this width the page is compact: no "View Timetable", a shorter subtitle.
    static constexpr int kCompactWidth = 768;

    // Finds AcademicsRepository, BranchRemoteRepository, StudentRemoteRepository and AuthBloc in
    // the service locator; without AcademicsRepository no load runs. `initialTab` is clamped to 0..5.
    explicit ClassesPage(int initialTab = 0, QWidget* parent = nullptr);
    ~ClassesPage() override;

    int initialTab() const { return m_initialTab; }
    // The route's update hook: a different tab moves there; nothing is loaded.
    void setInitialTab(int tab);

    // --- shared state ---
    const ClassesPageState& state() const { return m_state; }
    const ListStatus& listStatus(List list) const;
    // Reloads what every tab shows and the lists of the tabs opened so far (see the class comment).
    QCoro::Task<> loadBackendData();
    // Selects a class and a section of it (its first when `sectionId` is not listed) and, when the
    // class changed, fetches its class subjects at once (the latest choice wins).
    void selectClass(const QString& classId, const QString& sectionId = {});
    // The campus filter: none for all campuses; a listed branch id otherwise. Runs a load.
    void chooseCampus(std::optional<qint64> branchId);
    // The academic year selector; it filters nothing.
    void chooseAcademicYear(const QString& yearId);
    // Text filters and type filters the tabs keep in the shared state.
    void setRosterSearchQuery(const QString& text);
    void setSubjectSearchQuery(const QString& text);
    void setSubjectTypeFilter(const QString& type);
    void setApprovalTypeFilter(const QString& type);
    // The school's campuses whose ids are integers, as the campus filter lists them.
    const QList<CampusBranchModel>& campusBranches() const { return m_campuses; }

    AcademicsRepository* repository() const { return m_repository; }
    // The page's school: a tab that reads by itself tracks its reads here and clears on `cleared`.
    SchoolScope* schoolScope() const { return m_school; }
    StudentRemoteRepository* studentRepository() const { return m_studentRepository; }

    // --- roles of the signed-in user ---
    const User* currentUser() const;
    bool isSchoolAdmin() const;
    bool isBranchAdmin() const;

    // --- tabs ---
    QTabWidget* tabs() const { return m_tabs; }
    int currentTab() const;
    // The summary's total of pending approvals while its last read succeeded; unknown otherwise.
    std::optional<int> pendingTotal() const;
    // The label a tab shows now (the approvals tab's depends on the role and the pending count).
    QString tabLabel(int tab) const;
    // Puts `content` into the tab's slot in place of what it showed; the page takes ownership.
    void setTabContent(int tab, QWidget* content);
    QWidget* tabContent(int tab) const;

    bool isCompact() const { return m_compact; }

    // Read back by tests.
    QPushButton* createClassButton() const { return m_createClass; }
    QPushButton* viewTimetableButton() const { return m_viewTimetable; }
    QComboBox* academicYearBox() const { return m_yearBox; }
    QComboBox* campusBox() const { return m_campusBox; }
    QLabel* campusBadge() const { return m_campusBadge; }
    QLabel* statusChip() const { return m_statusChip; }
    ProgressRing* loadingIndicator() const { return m_loadingRing; }
    QLabel* approvalsBadge() const { return m_approvalsBadge; }
    QLabel* subtitleLabel() const { return m_subtitle; }

signals:
    // Something in state() changed.
    void stateChanged();
    // The latest load ended (its failures, if any, are on the snack bar).
    void loadFinished();
    // The selected class's subjects arrived.
    void classSubjectsLoaded();
    void campusesLoaded();
    // The header's "Create Class" / "Request New Class" was pressed.
    void createClassRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildFilters();
    void buildTabs();
    void render();
    void changed();
    void refillAcademicYears();
    void refillCampuses();
    void onAuthState();
    QCoro::Task<> loadCampuses();
    // Reads `lists`; `load` is the load's number, or 0 for a tab's first read, which ends no load.
    QCoro::Task<> readLists(Lists lists, qint64 load);
    void onTabChanged(int tab);
    RequestSequenceTracker& listReads(List list);
    ListStatus& statusOf(List list);
    QCoro::Task<> fetchSelectedClassSubjects();
    void onCampusActivated(int index);
    void onYearActivated(int index);

    AcademicsRepository* m_repository = nullptr;
    BranchRemoteRepository* m_branchRepository = nullptr;
    StudentRemoteRepository* m_studentRepository = nullptr;
    AuthBloc* m_auth = nullptr;
    QString m_schoolId;
    int m_initialTab = 0;
    bool m_compact = false;

    ClassesPageState m_state;
    QList<CampusBranchModel> m_campuses;
    SchoolScope* m_school = nullptr;
    RequestSequenceTracker m_loads;
    std::array<RequestSequenceTracker, kListCount> m_listReads;
    std::array<ListStatus, kListCount> m_listStatus;
    // The tab lists asked for under the current school.
    Lists m_readLists;
    RequestSequenceTracker m_campusReads;

    QLabel* m_subtitle = nullptr;
    QPushButton* m_viewTimetable = nullptr;
    QPushButton* m_createClass = nullptr;
    QComboBox* m_yearBox = nullptr;
    QWidget* m_campusChooser = nullptr;
    QComboBox* m_campusBox = nullptr;
    QLabel* m_campusBadge = nullptr;
    QLabel* m_campusIcon = nullptr;
    QLabel* m_statusChip = nullptr;
    QLabel* m_statusIcon = nullptr;
    ProgressRing* m_loadingRing = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_approvalsBadge = nullptr;
    QList<QWidget*> m_slots;
    QList<QPointer<QLabel>> m_placeholders;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClassesPage::Lists)
