/*
 * Turns requests about academic years, terms, classes, subjects, the timetable and approvals into
 * HTTP calls through the shared client, and the JSON answers into models. List reads go through
 * readList, which gathers the records of all pages before modelsOf or teacherOf converts them.
 * Approvals reads pass approvalsAnswer first, then become either counts or one flat queue of
 * items, whose kind kindPath later turns back into a request path. Writes send a small body or
 * none, then answer the created record or whether the status was an expected one. The client
 * reference is the only state the methods share.
 */
#include "features/academics/data/repositories/AcademicsRepository.h"

#include "core/network/DioClient.h"
#include "core/network/DioException.h"
#include "core/network/ListAnswer.h"
#include "core/network/PagedReader.h"
#include "core/network/SummaryAnswer.h"
#include "core/network/WireId.h"
#include "core/network/WriteOutcome.h"
#include "core/utils/DisplayText.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"

#include <QLoggingCategory>
#include <exception>
#include <initializer_list>

using Json = nlohmann::ordered_json;

namespace {
// Only the fallback in fetchTeachersOrThrow logs here, because it swallows an exception. The other
// methods report through their result or by throwing.
Q_LOGGING_CATEGORY(lcAcademics, "app.academics")

const QString kYears = QStringLiteral("/academics/academic-years/");
const QString kTerms = QStringLiteral("/academics/terms/");
const QString kPeriods = QStringLiteral("/academics/periods/");
const QString kSubjects = QStringLiteral("/academics/subjects/");
const QString kClasses = QStringLiteral("/academics/classes/");
const QString kSections = QStringLiteral("/academics/sections/");
const QString kClassSubjects = QStringLiteral("/academics/class-subjects/");
const QString kTimetable = QStringLiteral("/academics/timetable/");
const QString kChangeRequests = QStringLiteral("/academics/change-requests/");
const QString kSummary = QStringLiteral("/academics/approvals/summary/");
const QString kPending = QStringLiteral("/academics/approvals/pending/");

// Converts the objects and drops every other element, so the result can be shorter than the input:
// an object, a null and a 5 give one model. The order of the records is kept.
template <typename Model> QList<Model> modelsOf(const QList<Json>& records) {
    QList<Model> models;
    models.reserve(records.size());
    for (const Json& record : records) {
        if (record.is_object())
            models.append(Model::fromJson(record));
    }
    return models;
}

// `base` followed by one encoded segment per part, e.g. "/academics/classes/" + id + "/approve/".
QString below(const QString& base, std::initializer_list<QString> parts) {
    // The bases used here end with a slash and the text from apiPath begins with one, so mid(1)
    // drops the second: "/rooms/" with the parts "7" and "approve" gives "/rooms/7/approve/". A
    // new base needs its closing slash, or the id would run into the word before it.
    return base + apiPath(parts).mid(1);
}

// Matches exact codes, not the whole success range. With {204, 200}, a 202 gives false, so a
// delete the server has merely accepted is not reported as done.
bool hasStatus(const ApiResponse& response, std::initializer_list<int> statuses) {
    for (const int status : statuses) {
        if (response.statusCode == status)
            return true;
    }
    return false;
}

// The record of a create's answer: only for a success status with an object body.
template <typename Model> std::optional<Model> createdRecord(const ApiResponse& response) {
    // No branch here returns an empty optional. An answer without a usable record has to leave
    // recordOfWriteAnswer as an exception, which the header names UnusableWriteAnswer.
    return Model::fromJson(recordOfWriteAnswer(response));
}

// "Kind: name (code)".
QString namedTitle(const QString& kind, const Json& object) {
    return kind + QStringLiteral(": ") + jsontext::textOr(object, "name") + QStringLiteral(" (") +
           jsontext::textOr(object, "code") + QLatin1Char(')');
}

// The object an approvals read answers with. Any other answer is a failed read: taken as no
// approvals, it would show the office an all-clear the server never gave.
Json approvalsAnswer(const ApiResponse& response) {
    // The body is parsed only for a 200. A 204, for example, leaves a null value, which fails the
    // object test below and throws just as a 200 holding an array does.
    Json body = response.statusCode == 200 ? ApiResponse::parseWireJson(response.body) : Json();
    if (!body.is_object())
        throw DioException(DioExceptionType::badResponse,
                           QStringLiteral("The approvals answer of the server holds no approvals."),
                           RequestOptions{}, response);
    return body;
}

// Builds one row of the approvals queue. `group` is the plural key the record was found under,
// while `kind` is the singular word that approveResource and rejectResource expect, so the kinds
// set here have to stay in step with kindPath.
PendingApprovalItemModel pendingItem(const QString& group, const Json& object) {
    PendingApprovalItemModel item;
    item.id = wireId(object, "id").value_or(QString());
    item.requestedByName = jsontext::textOr(object, "requested_by_name");
    item.campusName = jsontext::textOr(object, "branch_name");
    // Keeps the whole record, because the title and subtitle hold only a few of its fields.
    item.raw = object;
    if (group == QLatin1String("classes")) {
        item.kind = QStringLiteral("class");
        item.title = namedTitle(QStringLiteral("Class"), object);
        item.subtitle = QStringLiteral("Sequence: ") + jsontext::textOr(object, "sequence");
    } else if (group == QLatin1String("sections")) {
        item.kind = QStringLiteral("section");
        item.title = namedTitle(QStringLiteral("Section"), object);
        item.subtitle = QStringLiteral("Class: ") + jsontext::textOr(object, "academic_class_name") +
                        QStringLiteral(" · Room: ") +
                        jsontext::textOr(object, "room_name", QStringLiteral("TBD"));
    } else if (group == QLatin1String("buildings")) {
        item.kind = QStringLiteral("building");
        item.title = namedTitle(QStringLiteral("Building"), object);
        item.subtitle = QStringLiteral("Floors: ") + jsontext::textOr(object, "floors", QStringLiteral("1"));
    } else if (group == QLatin1String("rooms")) {
        item.kind = QStringLiteral("room");
        item.title = namedTitle(QStringLiteral("Room"), object);
        // A capacity the server did not give counts none; one that is not a number is shown as sent.
        const std::optional<int> seats =
            jsontext::find(object, "capacity") ? jsontext::numberOrText(object, "capacity") : 0;
        // A capacity of 30 is worded by counted(30), a missing one by counted(0), and a text such
        // as "large" leaves `seats` empty and reads "Capacity: large seats".
        item.subtitle = QStringLiteral("Capacity: ") +
                        (seats ? display::counted(*seats, u"seat")
                               : jsontext::textOr(object, "capacity") + QStringLiteral(" seats"));
    } else if (group == QLatin1String("departments")) {
        item.kind = QStringLiteral("department");
        item.title = namedTitle(QStringLiteral("Department"), object);
        item.subtitle = QStringLiteral("School wide department");
        // Replaces the branch name set at the top, since a department is shown as belonging to the
        // whole school. This has to come after that assignment.
        item.campusName = QStringLiteral("All Campuses");
    } else {
        // Takes whatever group is left, which is "change_requests" with the six names
        // pendingApprovalItemsFrom passes. A group added there without a branch of its own here
        // would be labelled as a change request.
        item.kind = QStringLiteral("change_request");
        item.title = QStringLiteral("Change Request: ") + jsontext::textOr(object, "academic_class_name");
        item.subtitle =
            QStringLiteral("Message: \"") + jsontext::textOr(object, "message") + QLatin1Char('"');
    }
    return item;
}

// Joins the names with a space and trims the result, so a first name "Mary" with an empty last
// name gives "Mary", and two empty names give an empty string. readTeachersAt relies on that empty
// string to drop nameless entries.
TeacherEntry teacherOf(const Json& object) {
    TeacherEntry entry;
    entry.id = wireId(object, "id").value_or(QString());
    const QString first = jsontext::textOr(object, jsontext::either(object, "first_name", "name"));
    entry.name = (first + QLatin1Char(' ') + jsontext::textOr(object, "last_name")).trimmed();
    entry.employeeNumber = jsontext::textOr(object, "employee_number");
    return entry;
}
} // namespace

// Keeps a reference and takes no ownership. The coroutines reach the client through this object
// after they resume, so both the repository and the client have to outlive every task still
// running.
AcademicsRepository::AcademicsRepository(DioClient& client)
    : m_client(client) {}

// The arguments are taken by value so that they live in the coroutine's own frame. A reference to
// a caller's temporary could dangle once the request suspends. The records come back unfiltered,
// non-objects included, and the callers sort those out.
QCoro::Task<QList<Json>> AcademicsRepository::readList(QString path, QueryParams query, ReadToken read) {
    auto getTask = m_client.get(read, path, query);
    const ApiResponse response = co_await std::move(getTask);
    Json body = response.json();
    // The next address has to be read before the body is moved into takeRecords on the following
    // line, as a moved-from body can no longer be relied on to hold it.
    const std::optional<QString> next = PagedReader::nextAddress(body);
    QList<Json> records = listanswer::takeRecords(std::move(body), {"results", "data"});
    if (next) {
        // The reader is told how many records the first page gave, counted before non-objects are
        // dropped. It stays in this block because the task made from it is awaited here and needs
        // it alive until then.
        PagedReader reader(m_client, static_cast<int>(records.size()), read);
        auto readFollowingPagesTask = reader.readFollowingPages(path, *next);
        QList<Json> following = co_await std::move(readFollowingPagesTask);
        // Following pages go behind the first, so the server's order is kept. An exception from a
        // later page leaves the coroutine before this line, and the records already read are not
        // returned as if they were the full list.
        records.append(std::move(following));
    }
    co_return records;
}

// --- reads ---

QCoro::Task<QList<AcademicYearModel>> AcademicsRepository::fetchAcademicYearsOrThrow(ReadToken read) {
    // The plain list reads share this shape: readList does the request and the paging, modelsOf
    // the conversion. An empty result therefore means the server sent a list without objects,
    // since a failed read throws instead.
    auto readListTask = readList(kYears, {}, read);
    co_return modelsOf<AcademicYearModel>(co_await std::move(readListTask));
}

QCoro::Task<QList<AcademicTermModel>> AcademicsRepository::fetchTermsOrThrow(ReadToken read) {
    auto readListTask = readList(kTerms, {}, read);
    co_return modelsOf<AcademicTermModel>(co_await std::move(readListTask));
}

QCoro::Task<QList<PeriodModel>> AcademicsRepository::fetchPeriodsOrThrow(ReadToken read) {
    auto readListTask = readList(kPeriods, {}, read);
    co_return modelsOf<PeriodModel>(co_await std::move(readListTask));
}

QCoro::Task<QList<SubjectModel>> AcademicsRepository::fetchSubjectsOrThrow(ReadToken read) {
    auto readListTask = readList(kSubjects, {}, read);
    co_return modelsOf<SubjectModel>(co_await std::move(readListTask));
}

QCoro::Task<QList<AcademicClassModel>>
AcademicsRepository::fetchClassesOrThrow(std::optional<qint64> branchId, ReadToken read) {
    QueryParams query;
    // Tests whether a branch was given, not its value, so a branch id of 0 is still sent. Without
    // one the query stays empty.
    if (branchId)
        query.append({QStringLiteral("branch"), QString::number(*branchId)});
    auto readListTask = readList(kClasses, query, read);
    co_return modelsOf<AcademicClassModel>(co_await std::move(readListTask));
}

QCoro::Task<QList<ClassSubjectModel>>
AcademicsRepository::fetchClassSubjectsOrThrow(QString classId, std::optional<qint64> branchId,
                                               ReadToken read) {
    QueryParams query;
    if (branchId)
        query.append({QStringLiteral("branch"), QString::number(*branchId)});
    // Added without a test for emptiness, unlike the timetable filters, so the server sees the key
    // even for an empty class id.
    query.append({QStringLiteral("academic_class"), classId});
    auto readListTask = readList(kClassSubjects, query, read);
    co_return modelsOf<ClassSubjectModel>(co_await std::move(readListTask));
}

QCoro::Task<QList<TimetableEntryModel>>
AcademicsRepository::fetchTimetableEntriesOrThrow(QString academicYearId, QString sectionId,
                                                  QString teacherId, QString termId, ReadToken read) {
    QueryParams query;
    // The parameters come in as year, section, teacher, term, but the query goes out as year,
    // term, section, teacher. All four are plain strings, so a swapped argument compiles and
    // filters by the wrong thing. With only a section "12" given, the query holds the single pair
    // section=12.
    for (const auto& [name, value] :
         {QPair<QString, QString>{QStringLiteral("academic_year"), academicYearId},
          {QStringLiteral("term"), termId},
          {QStringLiteral("section"), sectionId},
          {QStringLiteral("teacher"), teacherId}}) {
        if (!value.isEmpty())
            query.append({name, value});
    }
    auto readListTask = readList(kTimetable, query, read);
    co_return modelsOf<TimetableEntryModel>(co_await std::move(readListTask));
}

QCoro::Task<QList<ClassChangeRequestModel>> AcademicsRepository::fetchChangeRequestsOrThrow(ReadToken read) {
    auto readListTask = readList(kChangeRequests, {}, read);
    co_return modelsOf<ClassChangeRequestModel>(co_await std::move(readListTask));
}

// Reads teachers from either endpoint, as both are taken to share the fields teacherOf reads.
// Entries without a name are left out, so an empty result means that nobody named was found, and
// that is what sends fetchTeachersOrThrow on to the staff list.
QCoro::Task<QList<TeacherEntry>> AcademicsRepository::readTeachersAt(QString path, ReadToken read) {
    auto readListTask = readList(path, {}, read);
    const QList<Json> records = co_await std::move(readListTask);
    QList<TeacherEntry> teachers;
    for (const Json& record : records) {
        if (!record.is_object())
            continue;
        TeacherEntry entry = teacherOf(record);
        if (!entry.name.isEmpty())
            teachers.append(std::move(entry));
    }
    co_return teachers;
}

QCoro::Task<QList<TeacherEntry>> AcademicsRepository::fetchTeachersOrThrow(ReadToken read) {
    // The first attempt may fail or come back empty, and both lead past the try block to the
    // second list. The second request stands outside the handler because C++ does not allow
    // co_await inside a catch block.
    try {
        auto readTeachersAtTask = readTeachersAt(QStringLiteral("/teachers/"), read);
        QList<TeacherEntry> teachers = co_await std::move(readTeachersAtTask);
        if (!teachers.isEmpty())
            co_return teachers;
    } catch (const std::exception& error) {
        qCDebug(lcAcademics) << "The teacher list could not be read, trying the staff list:" << error.what();
    }
    // A read given up asks no other list.
    read.check();
    // The staff list decides: when it fails too, whether the school has teachers is unknown, which
    // no empty list may claim.
    QCoro::Task<QList<TeacherEntry>> staff = readTeachersAt(QStringLiteral("/staff/"), read);
    // The result is returned as it is, empty or not, and an exception from this read goes to the
    // caller because no handler surrounds it.
    co_return co_await std::move(staff);
}

QCoro::Task<ApprovalsSummaryModel> AcademicsRepository::fetchApprovalsSummaryOrThrow(ReadToken read) {
    auto getTask = m_client.get(read, kSummary);
    const ApiResponse response = co_await std::move(getTask);
    const Json body = approvalsAnswer(response);
    // Most counts are listed under two names, such as "pending_classes" and "classes". The check
    // runs before fromJson, which would otherwise turn an unrelated object into a summary of
    // unknown counts.
    summaryanswer::requireFields(body,
                                 {"pending_classes", "classes", "pending_sections", "sections",
                                  "pending_buildings", "buildings", "pending_rooms", "rooms",
                                  "pending_departments", "departments", "pending_class_change_requests",
                                  "change_requests", "total_pending"},
                                 "the approvals summary");
    co_return ApprovalsSummaryModel::fromJson(body);
}

QCoro::Task<QList<PendingApprovalItemModel>>
AcademicsRepository::fetchPendingApprovalItemsOrThrow(ReadToken read) {
    auto getTask = m_client.get(read, kPending);
    const ApiResponse response = co_await std::move(getTask);
    co_return pendingApprovalItemsFrom(approvalsAnswer(response));
}

// Does no request of its own and is static, so a queue can also be built from an answer that is
// already at hand.
QList<PendingApprovalItemModel> AcademicsRepository::pendingApprovalItemsFrom(const Json& body) {
    // A queue that names none of its groups is no empty queue: it would read as all resolved.
    summaryanswer::requireFields(
        body, {"classes", "sections", "buildings", "rooms", "departments", "change_requests"},
        "the pending approvals");
    QList<PendingApprovalItemModel> items;
    // The order of this list is the order of the queue: two rooms and one class give class, room,
    // room. The same six names stand in the check above, and a group added to one list belongs in
    // the other and in pendingItem too.
    for (const char* group :
         {"classes", "sections", "buildings", "rooms", "departments", "change_requests"}) {
        const QString name = QString::fromLatin1(group);
        for (const Json& object : jsontext::objectList(body, group))
            items.append(pendingItem(name, object));
    }
    return items;
}

// --- classes and sections ---

QCoro::Task<std::optional<AcademicClassModel>> AcademicsRepository::createClass(QString name, QString code,
                                                                                int sequence,
                                                                                QList<qint64> branchIds,
                                                                                QString idempotencyKey) {
    Json body = Json::object();
    // toStdString gives UTF-8, the encoding nlohmann::json requires of its strings. The other
    // bodies in this class are filled the same way.
    body["name"] = name.toStdString();
    body["code"] = code.toStdString();
    body["sequence"] = sequence;
    // Branches 3 and 7 go out as the numbers [3, 7]. With no branches the key is left out
    // entirely, which the server can tell apart from an empty array.
    if (!branchIds.isEmpty()) {
        body["branches"] = Json::array();
        for (const qint64 id : branchIds)
            body["branches"].push_back(id);
    }
    // The key travels as a header, not in the body, so a retry with the same entries and the same
    // key repeats the request unchanged.
    auto postTask = m_client.post(kClasses, body, {}, idempotencyKeyHeader(idempotencyKey));
    const ApiResponse response = co_await std::move(postTask);
    co_return createdRecord<AcademicClassModel>(response);
}

QCoro::Task<bool> AcademicsRepository::approveClass(QString classId) {
    // The path is built before anything is sent, so an id that cannot be a path segment stops the
    // call here. As this is a coroutine, the exception reaches the caller when the task is
    // awaited. The request equals that of approveResource with the kind "class", so a change to
    // one concerns the other.
    const QString path = below(kClasses, {classId, QStringLiteral("approve")});
    auto postTask = m_client.post(path);
    const ApiResponse response = co_await std::move(postTask);
    co_return hasStatus(response, {200});
}

QCoro::Task<std::optional<ClassChangeRequestModel>>
AcademicsRepository::requestClassChange(QString classId, QString message, std::optional<QString> proposedName,
                                        std::optional<QString> proposedCode,
                                        std::optional<int> proposedSequence) {
    const QString path = below(kClasses, {classId, QStringLiteral("request-change")});
    Json body = Json::object();
    body["message"] = message.toStdString();
    // For the texts, absent and empty mean the same: no change proposed, no key sent. The sequence
    // is tested for presence alone, so a proposed 0 does go out.
    if (proposedName && !proposedName->isEmpty())
        body["proposed_name"] = proposedName->toStdString();
    if (proposedCode && !proposedCode->isEmpty())
        body["proposed_code"] = proposedCode->toStdString();
    if (proposedSequence)
        body["proposed_sequence"] = *proposedSequence;
    auto postTask = m_client.post(path, body);
    const ApiResponse response = co_await std::move(postTask);
    co_return createdRecord<ClassChangeRequestModel>(response);
}

QCoro::Task<std::optional<SectionModel>>
AcademicsRepository::createSection(QString classId, QString name, QString code, int capacity,
                                   std::optional<qint64> branchId, QString room, QString classTeacher,
                                   QString idempotencyKey) {
    Json body = Json::object();
    body["academic_class"] = classId.toStdString();
    body["name"] = name.toStdString();
    body["code"] = code.toStdString();
    body["capacity"] = capacity;
    // The branch goes out as a JSON number, while the class, room and teacher ids go out as
    // strings.
    if (branchId)
        body["branch"] = *branchId;
    if (!room.isEmpty())
        body["room"] = room.toStdString();
    if (!classTeacher.isEmpty())
        body["class_teacher"] = classTeacher.toStdString();
    auto postTask = m_client.post(kSections, body, {}, idempotencyKeyHeader(idempotencyKey));
    const ApiResponse response = co_await std::move(postTask);
    co_return createdRecord<SectionModel>(response);
}

// --- subjects and class subjects ---

QCoro::Task<std::optional<SubjectModel>> AcademicsRepository::createSubject(QString name, QString code,
                                                                            QString subjectType,
                                                                            QString description,
                                                                            QString idempotencyKey) {
    // All four keys go out whatever their values. Nothing is checked here, so empty names or codes
    // are left for the server to judge.
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["code"] = code.toStdString();
    body["subject_type"] = subjectType.toStdString();
    body["description"] = description.toStdString();
    auto postTask = m_client.post(kSubjects, body, {}, idempotencyKeyHeader(idempotencyKey));
    const ApiResponse response = co_await std::move(postTask);
    co_return createdRecord<SubjectModel>(response);
}

QCoro::Task<bool> AcademicsRepository::deleteSubject(QString subjectId) {
    const QString path = below(kSubjects, {subjectId});
    auto delTask = m_client.del(path);
    const ApiResponse response = co_await std::move(delTask);
    co_return hasStatus(response, {204, 200});
}

// Links a subject to a class. Only a 201 counts as success, so a 200 gives false here although the
// create methods would accept it.
QCoro::Task<bool> AcademicsRepository::mapClassSubject(QString classId, QString subjectId, bool isSchoolWide,
                                                       bool applyToAllClasses) {
    Json body = Json::object();
    body["academic_class"] = classId.toStdString();
    body["subject"] = subjectId.toStdString();
    body["is_school_wide"] = isSchoolWide;
    body["apply_to_all_classes"] = applyToAllClasses;
    auto postTask = m_client.post(kClassSubjects, body);
    const ApiResponse response = co_await std::move(postTask);
    co_return hasStatus(response, {201});
}

QCoro::Task<bool> AcademicsRepository::assignTeacherToClassSubject(QString classSubjectId,
                                                                   QString teacherId) {
    // The id is that of the link between class and subject, not that of the subject. As a PATCH,
    // the body names just the field to change, and an empty `teacherId` goes out as an empty
    // string, not as null.
    const QString path = below(kClassSubjects, {classSubjectId});
    Json body = Json::object();
    body["teacher"] = teacherId.toStdString();
    auto patchTask = m_client.patch(path, body);
    const ApiResponse response = co_await std::move(patchTask);
    co_return hasStatus(response, {200});
}

QCoro::Task<bool> AcademicsRepository::deleteClassSubject(QString classSubjectId) {
    const QString path = below(kClassSubjects, {classSubjectId});
    auto delTask = m_client.del(path);
    const ApiResponse response = co_await std::move(delTask);
    co_return hasStatus(response, {204, 200});
}

// --- periods, terms and the timetable ---

QCoro::Task<std::optional<PeriodModel>> AcademicsRepository::createPeriod(QString name, QString startTime,
                                                                          QString endTime, int sequence,
                                                                          bool isBreak,
                                                                          QString idempotencyKey) {
    // Neither the format of the times nor their order is checked here, so a caller has to settle
    // both beforehand or handle the server's refusal.
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["start_time"] = startTime.toStdString();
    body["end_time"] = endTime.toStdString();
    body["sequence"] = sequence;
    body["is_break"] = isBreak;
    auto postTask = m_client.post(kPeriods, body, {}, idempotencyKeyHeader(idempotencyKey));
    const ApiResponse response = co_await std::move(postTask);
    co_return createdRecord<PeriodModel>(response);
}

QCoro::Task<bool> AcademicsRepository::deletePeriod(QString periodId) {
    const QString path = below(kPeriods, {periodId});
    auto delTask = m_client.del(path);
    const ApiResponse response = co_await std::move(delTask);
    co_return hasStatus(response, {204, 200});
}

QCoro::Task<std::optional<AcademicTermModel>>
AcademicsRepository::createTerm(QString academicYearId, QString name, QString code, int sequence,
                                QString startDate, QString endDate, bool isCurrent, QString idempotencyKey) {
    Json body = Json::object();
    body["academic_year"] = academicYearId.toStdString();
    body["name"] = name.toStdString();
    body["code"] = code.toStdString();
    body["sequence"] = sequence;
    // The two dates are tested separately, so a term can be sent with a start and no end. An empty
    // string is never sent as a date.
    if (!startDate.isEmpty())
        body["start_date"] = startDate.toStdString();
    if (!endDate.isEmpty())
        body["end_date"] = endDate.toStdString();
    body["is_current"] = isCurrent;
    auto postTask = m_client.post(kTerms, body, {}, idempotencyKeyHeader(idempotencyKey));
    const ApiResponse response = co_await std::move(postTask);
    co_return createdRecord<AcademicTermModel>(response);
}

QCoro::Task<bool> AcademicsRepository::deleteTerm(QString termId) {
    const QString path = below(kTerms, {termId});
    auto delTask = m_client.del(path);
    const ApiResponse response = co_await std::move(delTask);
    co_return hasStatus(response, {204, 200});
}

QCoro::Task<std::optional<TimetableEntryModel>>
AcademicsRepository::createTimetableEntry(QString academicYearId, QString termId, QString sectionId,
                                          QString classSubjectId, QString teacherId, QString room,
                                          int dayOfWeek, QString periodId) {
    // Optional ids are left out when empty, while the year, section, class subject and period are
    // sent even then. The day goes out unchecked, so keeping it within the header's range is up to
    // the caller. No idempotency key is passed here, unlike in the other creates of this section.
    Json body = Json::object();
    body["academic_year"] = academicYearId.toStdString();
    if (!termId.isEmpty())
        body["term"] = termId.toStdString();
    body["section"] = sectionId.toStdString();
    body["class_subject"] = classSubjectId.toStdString();
    if (!teacherId.isEmpty())
        body["teacher"] = teacherId.toStdString();
    if (!room.isEmpty())
        body["room"] = room.toStdString();
    body["day_of_week"] = dayOfWeek;
    body["period"] = periodId.toStdString();
    auto postTask = m_client.post(kTimetable, body);
    const ApiResponse response = co_await std::move(postTask);
    co_return createdRecord<TimetableEntryModel>(response);
}

QCoro::Task<bool> AcademicsRepository::deleteTimetableEntry(QString entryId) {
    const QString path = below(kTimetable, {entryId});
    auto delTask = m_client.del(path);
    const ApiResponse response = co_await std::move(delTask);
    co_return hasStatus(response, {204, 200});
}

// --- decisions ---

std::optional<QString> AcademicsRepository::kindPath(const QString& kind) {
    // These are the singular kinds that pendingItem writes, not the plural group names, so
    // "sections" finds no path. Buildings, rooms and departments have endpoints outside
    // "/academics/", which is why whole paths are returned.
    if (kind == QLatin1String("section"))
        return kSections;
    if (kind == QLatin1String("building"))
        return QStringLiteral("/buildings/");
    if (kind == QLatin1String("room"))
        return QStringLiteral("/rooms/");
    if (kind == QLatin1String("department"))
        return QStringLiteral("/departments/");
    if (kind == QLatin1String("class"))
        return kClasses;
    return std::nullopt;
}

QCoro::Task<bool> AcademicsRepository::approveResource(QString kind, QString id) {
    const std::optional<QString> base = kindPath(kind);
    // Returning before the path is built means that an unknown kind gives false even when the id
    // is unusable too. False can therefore mean either no request at all or an unexpected success
    // status.
    if (!base)
        co_return false;
    const QString path = below(*base, {id, QStringLiteral("approve")});
    auto postTask = m_client.post(path);
    const ApiResponse response = co_await std::move(postTask);
    co_return hasStatus(response, {200});
}

// Follows the same steps as approveResource but carries a body. The reason is sent even when
// empty.
QCoro::Task<bool> AcademicsRepository::rejectResource(QString kind, QString id, QString reason) {
    const std::optional<QString> base = kindPath(kind);
    if (!base)
        co_return false;
    const QString path = below(*base, {id, QStringLiteral("reject")});
    Json body = Json::object();
    body["reason"] = reason.toStdString();
    auto postTask = m_client.post(path, body);
    const ApiResponse response = co_await std::move(postTask);
    co_return hasStatus(response, {200});
}

// Change requests have their own two methods because kindPath knows no path for them:
// rejectResource with "change_request" would answer false and send nothing.
QCoro::Task<bool> AcademicsRepository::rejectChangeRequest(QString changeRequestId, QString reviewNotes) {
    const QString path = below(kChangeRequests, {changeRequestId, QStringLiteral("reject")});
    Json body = Json::object();
    body["review_notes"] = reviewNotes.toStdString();
    auto postTask = m_client.post(path, body);
    const ApiResponse response = co_await std::move(postTask);
    co_return hasStatus(response, {200});
}

QCoro::Task<bool> AcademicsRepository::resolveChangeRequest(QString changeRequestId) {
    const QString path = below(kChangeRequests, {changeRequestId, QStringLiteral("resolve")});
    Json body = Json::object();
    // Fixed to true, so resolving through this method always asks the server to apply the proposed
    // changes. Turning a request down goes through rejectChangeRequest, which also takes the notes
    // that are left empty here.
    body["apply_changes"] = true;
    body["review_notes"] = "";
    auto postTask = m_client.post(path, body);
    const ApiResponse response = co_await std::move(postTask);
    co_return hasStatus(response, {200});
}
