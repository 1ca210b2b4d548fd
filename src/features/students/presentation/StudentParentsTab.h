#pragma once

#include <QWidget>

class ParentListModel;
class QAction;
class QLineEdit;
class QToolButton;
class StudentListPanel;
class StudentsReads;

// The students page's third tab: the parents and guardians, searched on the server when asked for
// (Return, the arrow, clearing the search), never while typing.
class StudentParentsTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentParentsTab)

public:
    StudentParentsTab(StudentsReads& reads, QWidget* parent = nullptr);

    ParentListModel* model() const { return m_model; }
    StudentListPanel* panel() const { return m_panel; }
    QLineEdit* search() const { return m_search; }
    QToolButton* searchButton() const { return m_go; }

    // Reads the parents with the search as it stands.
    void readParents();

signals:
    // The send button of the parent on `row`.
    void credentialsRequested(int row);

private:
    QWidget* buildSearchBar();
    void showRead();
    void applyTheme();

    StudentsReads& m_reads;
    ParentListModel* m_model = nullptr;
    StudentListPanel* m_panel = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchIcon = nullptr;
    QAction* m_clear = nullptr;
    QToolButton* m_go = nullptr;
};
