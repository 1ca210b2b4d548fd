/*
 * Passes a student form or a deletion to the repository after checking that there is one. A
 * missing repository ends the coroutine with a StateError, and nothing here catches errors, so
 * callers need their own handling around the await. The presence of a student id alone decides
 * between an update and a creation.
 */
#include "features/students/services/StudentRecordWrites.h"

#include "core/errors/StateError.h"
#include "features/auth/domain/SignedInSchool.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"

namespace {
// The page's words for a missing directory: a sentence of its own after a save, a clause after a
// failed deletion.
void requireStudentDirectory(const StudentRemoteRepository* students, const QString& missing) {
    if (!students)
        throw StateError(missing);
}
} // namespace

QCoro::Task<StudentRemoteModel> StudentRecordWrites::save(std::optional<QString> studentId,
                                                          nlohmann::ordered_json body,
                                                          QString idempotencyKey) const {
    requireStudentDirectory(m_students, QStringLiteral("The student directory is not available."));
    // Taken before the request is made and sent along with it, which ties the change to the school
    // signed in when the save began.
    const std::optional<QString> madeFor = signedInSchoolId();
    if (studentId) {
        auto updating = m_students->updateStudent(*studentId, std::move(body), idempotencyKey, madeFor);
        co_return co_await std::move(updating);
    }
    auto creating = m_students->createStudent(std::move(body), idempotencyKey, madeFor);
    co_return co_await std::move(creating);
}

QCoro::Task<bool> StudentRecordWrites::remove(QString studentId) const {
    requireStudentDirectory(m_students, QStringLiteral("the student directory is not available"));
    auto deleting = m_students->deleteStudent(std::move(studentId));
    co_return co_await std::move(deleting);
}
