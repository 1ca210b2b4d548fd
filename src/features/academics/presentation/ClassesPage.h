#pragma once

#include "features/academics/domain/ClassesPageState.h"
#include "features/academics/services/ClassesReads.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

class AcademicsRepository;
class AuthBloc;
class LazyTabs;
class ProgressRing;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class SchoolScope;
struct User;

// The academic structure at "/classes": a header, the filters bar (academic year, campus, where the
// structure's read stands) and six tabs. What the tabs list, and the class and section chosen, come
// from the page's reader (reads()); the filters are the page's state().
//
// For the tabs: each tab's content is built when the tab is first shown or asked for (tabContent());
// the content follows the reads it shows, changes the choice with selectClass(), reloads with
// loadBackendData() after a successful write, and follows stateChanged(). Role tests come from
// AcademicRoles for the signed-in user.
class ClassesPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassesPage)

public:
    enum Tab { ClassesTab = 0, SyllabusTab, ApprovalsTab, CatalogTab, PeriodsTab, TermsTab };
    static constexpr int kTabCount = 6;
    // What a tab shows and what its dialogs need, beyond the lists every load reads.
    static ClassesReads::Lists listsOf(int tab);
    // Below this width the page is compact: no "View Timetable", a shorter subtitle.
    static constexpr int kCompactWidth = 768;

    // Finds AcademicsRepository, BranchRemoteRepository, StudentRemoteRepository and AuthBloc in
    // the service locator; a read whose repository is missing fails. `initialTab` is clamped to 0..5.
    explicit ClassesPage(int initialTab = 0, QWidget* parent = nullptr);
    ~ClassesPage() override;

    int initialTab() const { return m_initialTab; }
    // The route's update hook: a different tab moves there; nothing is loaded.
    void setInitialTab(int tab);

    // --- shared state ---
    const ClassesPageState& state() const { return m_state; }
    ClassesReads& reads() const { return *m_reads; }
    const AcademicClassModel& currentClass() const { return m_reads->currentClass(); }
    const SectionModel& currentSection() const { return m_reads->currentSection(); }
    // Reads the structure again, and the lists of the tabs opened so far.
    QCoro::Task<> loadBackendData();
    // Chooses a class and a section of it (its first when `sectionId` is not listed).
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
    // The school's campuses whose ids are numbers, as the campus filter lists them.
    const QList<CampusBranchModel>& campusBranches() const { return m_reads->campuses()->valueOrEmpty(); }

    AcademicsRepository* repository() const { return m_repository; }

    // --- roles of the signed-in user ---
    const User* currentUser() const;
    bool isSchoolAdmin() const;
    bool isBranchAdmin() const;

    // --- tabs ---
    QTabWidget* tabs() const { return m_tabs; }
    int currentTab() const;
    // The summary's total of pending approvals while its read is known; unknown otherwise.
    std::optional<int> pendingTotal() const;
    // The label a tab shows now (the approvals tab's depends on the role and the pending count).
    QString tabLabel(int tab) const;
    // The tab's content, built now if it was not yet.
    QWidget* tabContent(int tab) const;
    // The header's "Create Class" / "Request New Class": the create-class dialog, for the roles
    // that may create or request classes.
    void openCreateClassDialog();

    bool isCompact() const { return m_compact; }

    // Read back by tests.
    QPushButton* createClassButton() const { return m_createClass; }
    QPushButton* viewTimetableButton() const { return m_viewTimetable; }
    QComboBox* academicYearBox() const { return m_yearBox; }
    QComboBox* campusBox() const { return m_campusBox; }
    QLabel* campusBadge() const { return m_campusBadge; }
    QLabel* statusChip() const { return m_statusChip; }
    ProgressRing* loadingIndicator() const { return m_loadingRing; }

signals:
    // The filters, the choice or a read changed.
    void stateChanged();
    // The latest load ended.
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildFilters();
    void buildTabs();
    // The tab's own content, made the first time it is needed.
    QWidget* buildTab(int tab);
    void render();
    void renderStatusChip();
    void changed();
    void refillAcademicYears();
    void refillCampuses();
    void onCampusesRead();
    void onAuthState();
    void onCampusActivated(int index);
    void onYearActivated(int index);

    AcademicsRepository* m_repository = nullptr;
    AuthBloc* m_auth = nullptr;
    QString m_schoolId;
    int m_initialTab = 0;
    bool m_compact = false;

    ClassesPageState m_state;
    ClassesReads* m_reads = nullptr;
    SchoolScope* m_school = nullptr;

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
    LazyTabs* m_lazyTabs = nullptr;
};
