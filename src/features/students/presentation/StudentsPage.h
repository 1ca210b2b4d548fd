#pragma once

#include "core/network/ReadState.h"
#include "features/students/data/models/StudentRemoteModels.h"
#include "features/students/domain/StudentClassChoice.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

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
class SchoolScope;
class QTabWidget;
class QToolButton;
class RetryState;
class StudentFormDialog;
class StudentListModel;
class StudentClassSource;
class StudentRemoteRepository;

// Students, enrolments and parents of the signed-in school in three tabs (0 directory,
// 1 enrolments, 2 parents). Every list read is numbered: only the newest answer is shown, a failure
// keeps the rows on screen marked as not current, a figure drawn from a list that was not read is
// unknown, and a switch to another school empties what the old one showed.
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

    QCoro::Task<> fetchStudents();
    QCoro::Task<> fetchEnrollments();
    QCoro::Task<> fetchParents();
    QCoro::Task<> loadClassesCache();

    void showEnrollStudentDialog();
    void showStudentDetailsDialog(int row);
    void showEditStudentDialog(int row);
    QCoro::Task<> confirmDeleteStudent(int row);
    QCoro::Task<> sendStudentCredentials(int row);
    QCoro::Task<> sendParentCredentials(int row);
    QCoro::Task<> downloadRoster();

    // Read back by tests.
    QTabWidget* tabs() const { return m_tabs; }
    int currentTab() const;
    QString tabCountText(int tab) const;
    bool isLoadingStudents() const { return m_students->isReading(); }
    bool isLoadingEnrollments() const { return m_enrollments->isReading(); }
    bool isLoadingParents() const { return m_parents->isReading(); }
    // The classes of the last good read (kept for the filters after a failed one).
    QList<StudentClassChoice> classes() const;
    StudentListModel* studentModel() const { return m_studentModel; }
    EnrollmentListModel* enrollmentModel() const { return m_enrollmentModel; }
    ParentListModel* parentModel() const { return m_parentModel; }
    // The shown part of a tab: its loading, error, empty state or list.
    QWidget* shownState(int tab) const;
    ListStateView* listState(int tab) const { return m_states[tab].view; }
    QWidget* loadingState(int tab) const;
    RetryState* errorState(int tab) const;
    ActionEmptyState* emptyState(int tab) const;
    QListView* list(int tab) const;
    DirectoryRowDelegate* rowDelegate(int tab) const;
    QString figure(const QString& label) const;
    // "Live Cloud API": green while the open tab's list is as the server gave it, not after a failed read.
    QLabel* liveBadge() const { return m_liveBadge; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* enrollButton() const { return m_enroll; }
    QLineEdit* studentSearch() const { return m_studentSearch; }
    QAction* studentClear() const { return m_studentClear; }
    QToolButton* studentSearchButton() const { return m_studentGo; }
    QComboBox* classFilter() const { return m_classFilter; }
    QComboBox* statusFilter() const { return m_statusFilter; }
    QComboBox* enrollmentClassFilter() const { return m_enrollmentClassFilter; }
    QPushButton* rosterButton() const { return m_roster; }
    QLineEdit* parentSearch() const { return m_parentSearch; }
    QAction* parentClear() const { return m_parentClear; }
    QToolButton* parentSearchButton() const { return m_parentGo; }

signals:
    void studentsLoaded();
    void enrollmentsLoaded();
    void parentsLoaded();
    void classesLoaded();
    void rosterFinished();
    void writeFinished();

private:
    struct TabStates {
        ListStateView* view = nullptr;
        ActionEmptyState* empty = nullptr;
        QListView* list = nullptr;
        DirectoryRowDelegate* delegate = nullptr;
    };

    void build();
    QWidget* buildHeader();
    QWidget* buildDirectoryTab();
    QWidget* buildEnrollmentsTab();
    QWidget* buildParentsTab();
    QWidget* buildFigures();
    // The tab's list panel, in its loading, loaded and failed states; Retry reads it again.
    QWidget* makeListPanel(Tab tab, const QString& reasonPrefix, QWidget* content, ActionEmptyState* empty,
                           QListView* list, DirectoryRowDelegate* delegate);
    // Reads a tab's list into `read` through `fetch`. Only the newest read of the list lands: its rows
    // go to `show`; the tab's view follows the read. `loaded` is emitted once a landed read has ended.
    template <typename Rows>
    QCoro::Task<> loadList(ReadState<Rows>* read,
                           std::function<QCoro::Task<Rows>(StudentRemoteRepository&)> fetch,
                           std::function<void(Rows)> show, void (StudentsPage::*loaded)());
    void render();
    // Icons, chips and tints take the colours of the theme now in effect.
    void applyTheme();
    void showReadInBadge();
    void fetchTab(int tab);
    void refillClassChoices();
    void onTabChanged(int index);
    void refresh();
    void onAuthState();
    void clearSchoolData();
    void reloadSchoolData();
    void reloadFailedLists();
    void submitEnrollment(StudentFormDialog* dialog, const nlohmann::ordered_json& body);
    void submitEdit(StudentFormDialog* dialog, const QString& studentId, const nlohmann::ordered_json& body);
    // Creates (no id) or updates a student from a sheet's body; the sheet stays open and keeps its
    // input on failure.
    QCoro::Task<> runWrite(QPointer<StudentFormDialog> dialog, std::optional<QString> studentId,
                           nlohmann::ordered_json body);
    QCoro::Task<> dispatchCredentials(bool toParent, QString id);

    StudentRemoteRepository* m_studentRepo = nullptr;
    StudentClassSource* m_classSource = nullptr;
    AuthBloc* m_auth = nullptr;
    QString m_workplace;
    int m_initialTab = 0;

    ReadState<QList<StudentRemoteModel>>* m_students = nullptr;
    ReadState<QList<EnrollmentRemoteModel>>* m_enrollments = nullptr;
    ReadState<QList<ParentRemoteModel>>* m_parents = nullptr;
    ReadStatus* m_reads[3] = {}; // by tab
    ReadState<QList<StudentClassChoice>>* m_classes = nullptr;
    SchoolScope* m_school = nullptr;
    std::optional<QString> m_selectedClassId;
    std::optional<QString> m_selectedStatus;
    std::optional<QString> m_selectedEnrollmentClassId;
    QSet<QString> m_deleting;

    StudentListModel* m_studentModel = nullptr;
    EnrollmentListModel* m_enrollmentModel = nullptr;
    ParentListModel* m_parentModel = nullptr;

    QTabWidget* m_tabs = nullptr;
    QList<QLabel*> m_tabCounts;
    QLabel* m_headerIcon = nullptr;
    QLabel* m_liveBadge = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_enroll = nullptr;
    TabStates m_states[3];
    QList<QPair<QString, QLabel*>> m_figures;
    QLineEdit* m_studentSearch = nullptr;
    QAction* m_studentSearchIcon = nullptr;
    QAction* m_studentClear = nullptr;
    QToolButton* m_studentGo = nullptr;
    QComboBox* m_classFilter = nullptr;
    QComboBox* m_statusFilter = nullptr;
    QComboBox* m_enrollmentClassFilter = nullptr;
    QLabel* m_enrollmentFilterIcon = nullptr;
    QPushButton* m_roster = nullptr;
    QLineEdit* m_parentSearch = nullptr;
    QAction* m_parentSearchIcon = nullptr;
    QAction* m_parentClear = nullptr;
    QToolButton* m_parentGo = nullptr;
};
