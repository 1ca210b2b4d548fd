#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class EnrollmentListModel;
class QComboBox;
class QLabel;
class QPushButton;
class StudentListPanel;
class StudentRemoteRepository;
class StudentsReads;

// The students page's second tab: the class enrolments, filtered by class on the server, and the
// download of the class roster.
class StudentEnrollmentsTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentEnrollmentsTab)

public:
    // The roster is downloaded through `students`; without it the download fails.
    StudentEnrollmentsTab(StudentsReads& reads, StudentRemoteRepository* students, QWidget* parent = nullptr);

    EnrollmentListModel* model() const { return m_model; }
    StudentListPanel* panel() const { return m_panel; }
    QComboBox* classFilter() const { return m_classFilter; }
    QPushButton* rosterButton() const { return m_roster; }

    // Reads the enrolments of the class chosen in the filter.
    void readEnrollments();
    // Downloads the roster into the downloads folder and says how it went.
    QCoro::Task<> downloadRoster();

signals:
    void enrollRequested();
    void rosterFinished();

private:
    QWidget* buildFilterBar();
    void showRead();
    void refillClasses();
    void applyTheme();

    StudentsReads& m_reads;
    StudentRemoteRepository* m_students;
    EnrollmentListModel* m_model = nullptr;
    StudentListPanel* m_panel = nullptr;
    QLabel* m_filterIcon = nullptr;
    QComboBox* m_classFilter = nullptr;
    QPushButton* m_roster = nullptr;
};
