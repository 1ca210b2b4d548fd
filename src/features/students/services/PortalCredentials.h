#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class StudentRemoteRepository;

// Sends a student or a parent the login of the school's portal, without widgets.
class PortalCredentials final {
public:
    enum class Recipient { Student, Parent };

    // What came of a dispatch, in the words the page shows.
    struct Outcome {
        bool sent = false;
        QString message;
    };

    explicit PortalCredentials(StudentRemoteRepository* students)
        : m_students(students) {}

    // Never fails: a refusal or a failure is an outcome that was not sent.
    QCoro::Task<Outcome> send(Recipient recipient, QString id) const;

private:
    StudentRemoteRepository* m_students;
};
