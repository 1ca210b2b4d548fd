#pragma once

#include "core/network/ApiPath.h"
#include "core/network/PagedReader.h"
#include "core/network/ReadToken.h"
#include "features/students/data/models/StudentRemoteModels.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class DioClient;
class WirePage;

// The filters of a students read; empty values are not sent, nor the status "all".
struct StudentQuery {
    std::optional<QString> search;
    std::optional<QString> classId;
    std::optional<QString> sectionId;
    std::optional<QString> status;
};

// The REST client of the backend's students, enrolments and parents. Ids travel as one escaped
// path segment each; an empty, "." or ".." id sends nothing and fails like a refusal.
class StudentRemoteRepository final {
public:
    static constexpr int pageSize = 200;

    explicit StudentRemoteRepository(DioClient& client);

    // The students in the server's order; failures reach the caller.
    QCoro::Task<QList<StudentRemoteModel>> readStudents(StudentQuery query, ReadToken read = {});
    // Every page of the same read, for a caller that needs the whole class; failures reach the caller.
    QCoro::Task<QList<StudentRemoteModel>> readAllStudents(StudentQuery query, ReadToken read = {});
    // The same pages one at a time, for a caller that shows each as it comes (see PageCursor).
    PageCursor studentPages(StudentQuery query, ReadToken read = {});
    // The students of one page of that read.
    static QList<StudentRemoteModel> studentsOf(const WirePage& page);
    // One student's record; an answer that is no object fails the read.
    QCoro::Task<StudentRemoteModel> fetchStudent(QString id, ReadToken read = {});
    // "search" is sent trimmed when not empty. Failures reach the caller.
    QCoro::Task<QList<ParentRemoteModel>> fetchParents(QString search, ReadToken read = {});
    // "academic_class" is sent when given and not empty. Failures reach the caller.
    QCoro::Task<QList<EnrollmentRemoteModel>> fetchEnrollments(std::optional<QString> classId,
                                                               ReadToken read = {});

    // The created student of a success that carries its record; errors reach the caller, and a
    // success without the record raises UnusableWriteAnswer. A retry of the same enrolment passes
    // the same non-empty idempotency key. Given its school, it leaves only while that school is
    // signed in.
    QCoro::Task<StudentRemoteModel> createStudent(nlohmann::ordered_json fields, QString idempotencyKey = {},
                                                  std::optional<QString> school = {});
    // The updated student, as createStudent.
    QCoro::Task<StudentRemoteModel> updateStudent(QString id, nlohmann::ordered_json fields,
                                                  QString idempotencyKey = {},
                                                  std::optional<QString> school = {});
    // True for 200 or 204; false for any other answer and any failure.
    QCoro::Task<bool> deleteStudent(QString id);
    // True only for 200; false otherwise, failures included.
    QCoro::Task<bool> sendStudentCredentials(QString id);
    QCoro::Task<bool> sendParentCredentials(QString id);
    // The roster as the server sends it, unparsed; failures reach the caller.
    QCoro::Task<QByteArray> exportStudentsCsv();

private:
    static QueryParams queryParams(const StudentQuery& query);
    QCoro::Task<bool> sendCredentials(QString resource, QString id);

    DioClient& m_client;
};
