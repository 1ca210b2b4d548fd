#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class ClassSubjectDelegate;
class ClassSubjectRowsModel;
class ActionEmptyState;
class ClassesPage;
class ListStateView;
class QLabel;
class QListView;
class QPushButton;

// The subjects mapped to the selected class, with their faculty lead, marks and scope.
//
// School and branch administrators map subjects ("Map Subject", off while no class is selected),
// assign faculty and remove mappings; everyone else reads the list. A removal asks first; "Cancel"
// sends nothing. A write the server does not confirm says so in red and changes nothing; a
// confirmed one reloads the page.
class ClassSyllabusTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassSyllabusTab)

public:
    explicit ClassSyllabusTab(ClassesPage* page);

    // Whether the signed-in user may change the class's subjects.
    bool canWrite() const;
    QPushButton* mapButton() const { return m_map; }
    QLabel* titleLabel() const { return m_title; }
    const ActionEmptyState* emptyState() const { return m_empty; }
    QListView* listView() const { return m_list; }
    const ClassSubjectRowsModel& rows() const { return *m_model; }
    // Whether the rows carry their "Assign Faculty" and remove buttons now.
    bool rowsWritable() const;

    // Rebuilds the tab from the page state.
    void refresh();
    // What a row's "Assign Faculty" does.
    void openAssignDialog(int row);
    // What a row's remove button does.
    QCoro::Task<> removeRow(int row);

private:
    void openMapDialog();

    ClassesPage* m_page;
    ClassSubjectRowsModel* m_model = nullptr;
    ClassSubjectDelegate* m_delegate = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_map = nullptr;
    ListStateView* m_listState = nullptr;
    QListView* m_list = nullptr;
    ActionEmptyState* m_empty = nullptr;
};
