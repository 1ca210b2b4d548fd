#pragma once

#include "features/students/data/models/StudentRemoteModels.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class StudentRemoteRepository;

// The students page's changes to a student's record on the server, without widgets. Each names the
// signed-in school it is made for, so it never leaves once another school is signed in. Without a
// repository each fails.
class StudentRecordWrites final {
public:
    explicit StudentRecordWrites(StudentRemoteRepository* students)
        : m_students(students) {}

    // Enrols a new student (no id) or updates the student with `studentId` from a form's body; a
    // retry of the same entries passes the same idempotency key. Failures reach the caller.
    QCoro::Task<StudentRemoteModel> save(std::optional<QString> studentId, nlohmann::ordered_json body,
                                         QString idempotencyKey) const;
    // True when the server deleted the record; false when it refused or could not be reached.
    QCoro::Task<bool> remove(QString studentId) const;

private:
    StudentRemoteRepository* m_students;
};
