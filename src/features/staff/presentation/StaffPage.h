#pragma once

#include <QWidget>

class AuthBloc;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class ListStateView;
class RetryState;
class StaffDirectoryModel;
class StaffFilterModel;
class StaffReads;
class DirectoryRowDelegate;
class SchoolScope;

// The staff and faculty directory of the signed-in school, read from the server: a live text
// search, department and branch filters drawn from the data, and a details sheet per person. The
// page follows its reader's read of the directory.
class StaffPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffPage)

public:
    // Finds StaffRemoteRepository and AuthBloc in the service locator; without the repository the
    // page shows the failure state.
    explicit StaffPage(QWidget* parent = nullptr);

    // Reads the directory again; a newer read supersedes an older one's answer.
    void reload();

    // Read back by tests.
    bool isLoading() const;
    QWidget* currentState() const;
    QWidget* loadingState() const;
    RetryState* errorState() const;
    ListStateView* listState() const { return m_state; }
    QLabel* emptyState() const { return m_emptyState; }
    QListView* list() const { return m_list; }
    StaffFilterModel* filter() const { return m_filter; }
    StaffDirectoryModel* directory() const { return m_directory; }
    DirectoryRowDelegate* rowDelegate() const { return m_delegate; }
    QLineEdit* searchField() const { return m_search; }
    QAction* clearAction() const { return m_clear; }
    QComboBox* departmentFilter() const { return m_department; }
    QComboBox* branchFilter() const { return m_branch; }
    QString countText() const;

signals:
    // A read of the directory answered (rows or a failure).
    void loadFinished();

private:
    void build();
    // The directory's read changed: its rows go to the list once they are the server's.
    void showRead();
    void render();
    void refillChoices();
    void showDetails(int filteredRow);
    void onAuthState();

    StaffReads* m_reads = nullptr;
    AuthBloc* m_auth = nullptr;
    QString m_tenantId;
    SchoolScope* m_school = nullptr;

    StaffDirectoryModel* m_directory = nullptr;
    StaffFilterModel* m_filter = nullptr;
    DirectoryRowDelegate* m_delegate = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    QComboBox* m_department = nullptr;
    QComboBox* m_branch = nullptr;
    ListStateView* m_state = nullptr;
    QLabel* m_emptyState = nullptr;
    QListView* m_list = nullptr;
};
