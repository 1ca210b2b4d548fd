/*
 * Sends the student, parent and enrolment requests and turns their answers into models. Single
 * list reads build their parameters, await the client and pass the response with modelsOf to
 * readAnswerOffUiThread. Paged reads go through PagedReader or PageCursor instead, and studentsOf
 * converts their pages. Creating and updating let errors through, whereas deleting and sending
 * credentials log an exception and answer false. The client is held by reference and must outlive
 * the repository.
 */
#include "features/students/data/repositories/StudentRemoteRepository.h"

#include "core/network/AnswerReading.h"
#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/network/PagedReader.h"
#include "core/network/WirePage.h"
#include "core/network/WriteOutcome.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcStudents, "app.students")

using Json = nlohmann::ordered_json;

// None and an empty string both count as no filter. Blanks are not trimmed here, so a value of
// spaces still counts as text.
bool hasText(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

// A students, parents or enrolments answer names its list under any of these keys.
const listanswer::Keys kStudentListKeys = {"results", "data", "students", "enrollments", "parents"};

// The objects of a list answer; other items are skipped. Each object's JSON lives only while its
// model is made.
template <typename Model> QList<Model> modelsOf(simdjson::dom::element body) {
    const simdjson::dom::array items = listanswer::records(body, kStudentListKeys);
    QList<Model> models;
    // An upper bound: items that are not objects leave the list shorter.
    models.reserve(qsizetype(items.size()));
    for (const simdjson::dom::element item : items) {
        if (item.is_object())
            models.append(Model::fromJson(WireDocument::toJson(item)));
    }
    return models;
}
} // namespace

StudentRemoteRepository::StudentRemoteRepository(DioClient& client)
    : m_client(client) {}

QueryParams StudentRemoteRepository::queryParams(const StudentQuery& query) {
    QueryParams params;
    // Only the search is trimmed, so one of blanks is not sent; the ids and the status go out as
    // they stand.
    const QString search = query.search.value_or(QString()).trimmed();
    if (!search.isEmpty())
        params.append({QStringLiteral("search"), search});
    if (hasText(query.classId))
        params.append({QStringLiteral("academic_class"), *query.classId});
    if (hasText(query.sectionId))
        params.append({QStringLiteral("section"), *query.sectionId});
    // The comparison is case-sensitive: "all" is left out, but "ALL" would be sent as a status.
    if (hasText(query.status) && *query.status != QLatin1String("all"))
        params.append({QStringLiteral("status"), *query.status});
    return params;
}

// Makes one request and sends no page size, so it returns what the server puts in that single
// answer. A caller that needs the whole class uses readAllStudents.
QCoro::Task<QList<StudentRemoteModel>> StudentRemoteRepository::readStudents(StudentQuery query,
                                                                             ReadToken read) {
    const QueryParams params = queryParams(query);
    const QString path = QStringLiteral("/students/");
    auto getTask = m_client.get(read, path, params);
    // Not const, unlike in fetchStudent, because the response is moved into the reading next;
    // nothing after that may use it.
    ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<StudentRemoteModel>> reading =
        readAnswerOffUiThread(std::move(response), modelsOf<StudentRemoteModel>);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<StudentRemoteModel>> StudentRemoteRepository::readAllStudents(StudentQuery query,
                                                                                ReadToken read) {
    // The reader lives in this coroutine's frame, so it stays alive while its task is awaited.
    PagedReader reader(m_client, pageSize, read);
    const QString path = QStringLiteral("/students/");
    const QueryParams params = queryParams(query);
    auto readAllPagesTask = reader.readAllPages(path, params);
    // All pages are in before the first is converted, so a failure part way leaves the caller with
    // an error and not with a shortened class. With 450 students and a server that honours the
    // page size of 200, these are pages of 200, 200 and 50.
    const std::vector<WirePage> pages = co_await std::move(readAllPagesTask);
    QList<StudentRemoteModel> students;
    for (const WirePage& page : pages)
        students.append(studentsOf(page));
    co_return students;
}

// Awaits nothing itself. Path, filters and page size must stay the same as in readAllStudents, or
// the two would no longer go over the same pages.
PageCursor StudentRemoteRepository::studentPages(StudentQuery query, ReadToken read) {
    return PageCursor(m_client, QStringLiteral("/students/"), queryParams(query), pageSize, std::move(read));
}

// Records that are not objects are skipped, so the result can be shorter than the page; its length
// does not tell whether this was the last page.
QList<StudentRemoteModel> StudentRemoteRepository::studentsOf(const WirePage& page) {
    const QList<Json> records = page.toJson();
    QList<StudentRemoteModel> students;
    students.reserve(records.size());
    for (const Json& record : records) {
        if (record.is_object())
            students.append(StudentRemoteModel::fromJson(record));
    }
    return students;
}

QCoro::Task<StudentRemoteModel> StudentRemoteRepository::fetchStudent(QString id, ReadToken read) {
    const QString path = apiPath({QStringLiteral("students"), id});
    auto getTask = m_client.get(read, path);
    const ApiResponse response = co_await std::move(getTask);
    const Json body = response.json();
    // The shape is checked first because fromJson accepts any JSON and would turn a wrong answer
    // into a student with empty fields.
    if (!body.is_object())
        throw JsonFormatError("a student answer must be an object");
    co_return StudentRemoteModel::fromJson(body);
}

QCoro::Task<QList<ParentRemoteModel>> StudentRemoteRepository::fetchParents(QString search, ReadToken read) {
    QueryParams params;
    // A search of blanks sends no parameter, so it reads the same list as an empty one.
    if (const QString trimmed = search.trimmed(); !trimmed.isEmpty())
        params.append({QStringLiteral("search"), trimmed});
    const QString path = QStringLiteral("/parents/");
    auto getTask = m_client.get(read, path, params);
    ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<ParentRemoteModel>> reading =
        readAnswerOffUiThread(std::move(response), modelsOf<ParentRemoteModel>);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<EnrollmentRemoteModel>>
StudentRemoteRepository::fetchEnrollments(std::optional<QString> classId, ReadToken read) {
    QueryParams params;
    // Without a class id the request names no class, so the answer is not narrowed to one.
    if (hasText(classId))
        params.append({QStringLiteral("academic_class"), *classId});
    const QString path = QStringLiteral("/students/enrollments/");
    auto getTask = m_client.get(read, path, params);
    ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<EnrollmentRemoteModel>> reading =
        readAnswerOffUiThread(std::move(response), modelsOf<EnrollmentRemoteModel>);
    co_return co_await std::move(reading);
}

QCoro::Task<StudentRemoteModel> StudentRemoteRepository::createStudent(Json fields, QString idempotencyKey,
                                                                       std::optional<QString> school) {
    RequestOptions post = schoolWrite(QStringLiteral("POST"), QStringLiteral("/students/"), std::move(fields),
                                      idempotencyKey, std::move(school));
    auto postTask = m_client.request(std::move(post));
    const ApiResponse response = co_await std::move(postTask);
    // The record is taken out of the answer before fromJson sees it: a success without a record
    // raises there, where fromJson alone would return a student without an id.
    co_return StudentRemoteModel::fromJson(recordOfWriteAnswer(response));
}

QCoro::Task<StudentRemoteModel> StudentRemoteRepository::updateStudent(QString id, Json fields,
                                                                       QString idempotencyKey,
                                                                       std::optional<QString> school) {
    // PATCH changes a record in part, so the caller can pass just the fields that change.
    RequestOptions patch = schoolWrite(QStringLiteral("PATCH"), apiPath({QStringLiteral("students"), id}),
                                       std::move(fields), idempotencyKey, std::move(school));
    auto patchTask = m_client.request(std::move(patch));
    const ApiResponse response = co_await std::move(patchTask);
    co_return StudentRemoteModel::fromJson(recordOfWriteAnswer(response));
}

QCoro::Task<bool> StudentRemoteRepository::deleteStudent(QString id) {
    try {
        // The path is built inside the try as well, so a refused id, such as an empty one, ends in
        // false like a failed request.
        const QString path = apiPath({QStringLiteral("students"), id});
        auto delTask = m_client.del(path);
        const ApiResponse response = co_await std::move(delTask);
        // A delete may answer with a body (200) or without one (204); both mean it was done.
        co_return response.statusCode == 200 || response.statusCode == 204;
    } catch (const std::exception& error) {
        qCWarning(lcStudents) << "The student could not be deleted:" << error.what();
    }
    co_return false;
}

// Not a coroutine: it hands back the task of sendCredentials, which catches its own failures.
QCoro::Task<bool> StudentRemoteRepository::sendStudentCredentials(QString id) {
    return sendCredentials(QStringLiteral("students"), std::move(id));
}

QCoro::Task<bool> StudentRemoteRepository::sendParentCredentials(QString id) {
    return sendCredentials(QStringLiteral("parents"), std::move(id));
}

// The resource is the first path segment: "students" with the id 7 gives the segments "students",
// "7" and "send-credentials".
QCoro::Task<bool> StudentRemoteRepository::sendCredentials(QString resource, QString id) {
    try {
        const QString path = apiPath({resource, id, QStringLiteral("send-credentials")});
        auto postTask = m_client.post(path);
        const ApiResponse response = co_await std::move(postTask);
        co_return response.statusCode == 200;
    } catch (const std::exception& error) {
        qCWarning(lcStudents) << "The credentials could not be sent:" << error.what();
    }
    // Reached only after a caught exception, since the try block returns on its own.
    co_return false;
}

QCoro::Task<QByteArray> StudentRemoteRepository::exportStudentsCsv() {
    const QString path = QStringLiteral("/students/export-csv/");
    auto getTask = m_client.get(path);
    const ApiResponse response = co_await std::move(getTask);
    // The body is returned as bytes, so decoding the text is up to the caller.
    co_return response.body;
}
