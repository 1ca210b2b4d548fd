#pragma once

#include "features/students/domain/StudentClassChoice.h"

#include <QList>
#include <QString>
#include <QWidget>

class ActionEmptyState;
class AuthBloc;
class DirectoryRowDelegate;
class EnrollmentListModel;
class ListStateView;
class ParentListModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;
class QToolButton;
class RetryState;
class SchoolScope;
class StudentDirectoryTab;
class StudentEnrollmentsTab;
class StudentListModel;
class StudentListPanel;
class StudentParentsTab;
class StudentRecordActions;
class StudentRemoteRepository;
class StudentsReads;

// Students, enrolments and parents of the signed-in school in three tabs (0 directory,
// 1 enrolments, 2 parents), each a widget of its own following its list's read in the page's
// reader: only the newest answer is shown, a failure keeps the rows on screen marked as not
// current, a figure drawn from a list that was not read is unknown, and a switch to another school
// empties what the old one showed. The page holds the header and the tabs, and opens the sheets.
class StudentsPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentsPage)

public:
    enum Tab { DirectoryTab = 0, EnrollmentsTab = 1, ParentsTab = 2 };

    // Finds StudentRemoteRepository, StudentClassSource and AuthBloc in the service locator.
    explicit StudentsPage(int initialTab = 0, QWidget* parent = nullptr);

    int initialTab() const { return m_initialTab; }
    // The route's update hook: a new initial tab moves to that tab and loads its list when empty.
    void setInitialTab(int tab);

    void showEnrollStudentDialog();

    // Read back by tests.
    StudentsReads* reads() const { return m_reads; }
    QTabWidget* tabs() const { return m_tabs; }
    int currentTab() const;
    QString tabCountText(int tab) const;
    bool isLoadingStudents() const;
    bool isLoadingEnrollments() const;
    bool isLoadingParents() const;
    // The classes of the last good read (kept for the filters after a failed one).
    QList<StudentClassChoice> classes() const;
    StudentListModel* studentModel() const;
    EnrollmentListModel* enrollmentModel() const;
    ParentListModel* parentModel() const;
    // The shown part of a tab: its loading, error, empty state or list.
    QWidget* shownState(int tab) const;
    ListStateView* listState(int tab) const;
    QWidget* loadingState(int tab) const;
    RetryState* errorState(int tab) const;
    ActionEmptyState* emptyState(int tab) const;
    QListView* list(int tab) const;
    DirectoryRowDelegate* rowDelegate(int tab) const;
    QString figure(const QString& label) const;
    // "Live Cloud API": green while the open tab's list is as the server gave it; after a failed read
    // it says that the read failed.
    QLabel* liveBadge() const { return m_liveBadge; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* enrollButton() const { return m_enroll; }
    QLineEdit* studentSearch() const;
    QAction* studentClear() const;
    QToolButton* studentSearchButton() const;
    QComboBox* classFilter() const;
    QComboBox* statusFilter() const;
    QComboBox* enrollmentClassFilter() const;
    QPushButton* rosterButton() const;
    QToolButton* parentSearchButton() const;

signals:
    // A read of the list answered (rows or a failure).
    void studentsLoaded();
    void enrollmentsLoaded();
    void parentsLoaded();
    void classesLoaded();
    void rosterFinished();
    void writeFinished();

private:
    QWidget* buildHeader();
    void buildTabs(StudentRemoteRepository* students);
    // Reads the open tab's list with its search and filters as they stand.
    void refresh();
    void followReads();
    StudentListPanel* panel(int tab) const;
    // The tab's count pills follow their lists.
    void renderCounts();
    // The header's icons, and the tabs' icons and pills, take the colours of the theme now in effect.
    void applyTheme();
    void showReadInBadge();
    void onTabChanged(int index);
    void onAuthState();
    void readOpening();

    StudentsReads* m_reads = nullptr;
    StudentRecordActions* m_actions = nullptr;
    AuthBloc* m_auth = nullptr;
    QString m_workplace;
    int m_initialTab = 0;
    SchoolScope* m_school = nullptr;

    StudentDirectoryTab* m_directory = nullptr;
    StudentEnrollmentsTab* m_enrollments = nullptr;
    StudentParentsTab* m_parents = nullptr;
    QTabWidget* m_tabs = nullptr;
    QList<QLabel*> m_tabCounts;
    QLabel* m_headerIcon = nullptr;
    QLabel* m_liveBadge = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_enroll = nullptr;
};
