#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;
class QToolButton;
class StudentFigures;
class StudentListModel;
class StudentListPanel;
class StudentsReads;

// The students page's first tab: the students directory, searched and filtered on the server, under
// the page's figures. A search is read when asked for (Return, the arrow, clearing it), a filter
// when chosen; never while typing.
class StudentDirectoryTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentDirectoryTab)

public:
    StudentDirectoryTab(StudentsReads& reads, QWidget* parent = nullptr);

    StudentListModel* model() const { return m_model; }
    StudentListPanel* panel() const { return m_panel; }
    StudentFigures* figures() const { return m_figures; }
    QLineEdit* search() const { return m_search; }
    QAction* clearAction() const { return m_clear; }
    QToolButton* searchButton() const { return m_go; }
    QComboBox* classFilter() const { return m_classFilter; }
    QComboBox* statusFilter() const { return m_statusFilter; }

    // Reads the students with the search and filters as they stand.
    void readStudents();

signals:
    void enrollRequested();
    // The buttons of the student on `row`.
    void detailsRequested(int row);
    void credentialsRequested(int row);
    void editRequested(int row);
    void deleteRequested(int row);

private:
    QWidget* buildSearchBar();
    // The rows follow the students read: its rows once they are the server's, none once forgotten.
    void showRead();
    // The class filter lists the classes of the last good read.
    void refillClasses();
    // Icons take the colours of the theme now in effect.
    void applyTheme();

    StudentsReads& m_reads;
    StudentListModel* m_model = nullptr;
    StudentListPanel* m_panel = nullptr;
    StudentFigures* m_figures = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchIcon = nullptr;
    QAction* m_clear = nullptr;
    QToolButton* m_go = nullptr;
    QComboBox* m_classFilter = nullptr;
    QComboBox* m_statusFilter = nullptr;
};
