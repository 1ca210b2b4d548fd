/*
 * Fetches the operator's overview, recent applications, audit entries and the three school
 * reports. Every request passes through readAnswer, which awaits the response and then hands its
 * body, with the status, to a parse function off the UI thread. The platform reads insist on
 * status 200 and a body that is not null, while the school reports instead require at least one
 * known field. Only the overview has a second endpoint to turn to. The repository holds nothing
 * but the client reference, so the client must outlive every read.
 */
#include "features/reports/data/repositories/ReportsRemoteRepository.h"

#include "core/network/AnswerReading.h"
#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/network/SummaryAnswer.h"
#include "core/utils/JsonReader.h"

namespace {
const QString kSuperAdminOverviewPath = QStringLiteral("/reports/super-admin/");
const QString kDashboardOverviewPath = QStringLiteral("/reports/dashboard/");
const QString kRegistrationsPath = QStringLiteral("/admin/registrations/");
const QString kAuditPath = QStringLiteral("/audit/");

// The answers below are read into their models on a worker thread. An answer that is not what
// the read asks for fails the read with JsonFormatError: it is never taken for an all-zero overview
// or for no rows.

void requireAnswer(int status, const nlohmann::ordered_json& body, const char* what) {
    // Stricter than success in general: a 204 is refused too, with the text "platform overview:
    // answered 204 instead of 200" for the overview.
    if (status != 200)
        throw JsonFormatError(std::string(what) + ": answered " + std::to_string(status) + " instead of 200");
    if (body.is_null())
        throw JsonFormatError(std::string(what) + ": the answer is empty");
}

PlatformOverviewModel overviewOfAnswer(int status, const nlohmann::ordered_json& body) {
    requireAnswer(status, body, "platform overview");
    if (!body.is_object())
        throw JsonFormatError("platform overview: the answer must be a JSON object");
    // Must come before the parse, which would fill the absent counters with 0 and make an
    // unrelated object look like a platform without schools.
    if (!PlatformOverviewModel::carriesSchoolCounters(body))
        throw JsonFormatError("platform overview: the answer holds no school counters");
    return PlatformOverviewModel::fromJson(body);
}

QList<AdminApplicationItem> applicationsOfAnswer(int status, int limit, const nlohmann::ordered_json& body) {
    requireAnswer(status, body, "applications");
    return modelsOfList<AdminApplicationItem>(listanswer::records(body), limit);
}

QList<PlatformAuditItem> auditLogsOfAnswer(int status, int limit, const nlohmann::ordered_json& body) {
    requireAnswer(status, body, "audit entries");
    return modelsOfList<PlatformAuditItem>(listanswer::records(body), limit);
}

// The fields of which a school report carries at least one.
template <typename Model> const summaryanswer::Fields kSchoolReportFields = {};
// Each list names keys whose values the model stores, in both spellings where there are two. Keys
// that are only type-checked, such as "male_students", do not make an object a report. A new
// stored key belongs here as well as in the parser.
template <>
const summaryanswer::Fields kSchoolReportFields<StudentReportMetricsModel> = {
    "total_students", "active_students", "classes_count"};
template <>
const summaryanswer::Fields kSchoolReportFields<AttendanceReportMetricsModel> = {
    "attendance_rate", "present_count", "present_today", "absent_count", "absent_today"};
template <>
const summaryanswer::Fields kSchoolReportFields<FeeReportMetricsModel> = {
    "total_collected", "collection_rate", "overdue_invoices_count"};

// A school report; its status was a success.
template <typename Model> Model reportOfAnswer(int, const nlohmann::ordered_json& body) {
    summaryanswer::requireFields(body, kSchoolReportFields<Model>, "a school report");
    return Model::fromJson(body);
}
} // namespace

ReportsRemoteRepository::ReportsRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<PlatformOverviewModel> ReportsRemoteRepository::fetchPlatformOverview(ReadToken read) {
    std::exception_ptr primaryFailure;
    try {
        QCoro::Task<PlatformOverviewModel> primary =
            readAnswer<PlatformOverviewModel>(kSuperAdminOverviewPath, {}, overviewOfAnswer, read);
        // The await has to happen inside the try block, since a failure of the request or of the
        // parse is thrown here and must reach the handlers below.
        co_return co_await std::move(primary);
    } catch (const DioException& error) {
        // Aborted here (the read given up, its school switched away): no endpoint was heard from.
        if (error.type() == DioExceptionType::cancel)
            throw;
        // The failure is only stored here because C++ does not allow co_await inside a handler;
        // the second request has to start after it.
        primaryFailure = std::current_exception();
    } catch (...) {
        // Covers answers that arrived but could not be used as well: a 200 without school counters
        // throws JsonFormatError and leads to the second endpoint.
        primaryFailure = std::current_exception();
    }
    // Outside both try blocks, so whatever it throws ends the read at once, before a second
    // request is sent and without being replaced by the first failure.
    read.check();
    // The older endpoint gives the same counters. When it fails too, the read fails as the first
    // endpoint did: a server without the older one would otherwise report only that it is missing.
    try {
        QCoro::Task<PlatformOverviewModel> fallback =
            readAnswer<PlatformOverviewModel>(kDashboardOverviewPath, {}, overviewOfAnswer, read);
        co_return co_await std::move(fallback);
    } catch (...) {
    }
    // Reached only when both endpoints failed, and the pointer is set by then: each way out of the
    // first block returns, throws or stores a failure.
    std::rethrow_exception(primaryFailure);
}

QCoro::Task<QList<AdminApplicationItem>> ReportsRemoteRepository::getRecentApplications(int limit,
                                                                                        ReadToken read) {
    // The limit is not sent to the server here; it is applied only when the answer is read, unlike
    // for the audit entries below.
    QCoro::Task<QList<AdminApplicationItem>> reading = readAnswer<QList<AdminApplicationItem>>(
        kRegistrationsPath, {},
        [limit](int status, const nlohmann::ordered_json& body) {
            return applicationsOfAnswer(status, limit, body);
        },
        read);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<PlatformAuditItem>> ReportsRemoteRepository::getRecentPlatformAuditLogs(int limit,
                                                                                          ReadToken read) {
    QueryParams query;
    // The minus asks for descending order, so the limit that follows covers the newest entries and
    // not the oldest.
    query.append({QStringLiteral("ordering"), QStringLiteral("-created_at")});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    QCoro::Task<QList<PlatformAuditItem>> reading = readAnswer<QList<PlatformAuditItem>>(
        kAuditPath, std::move(query),
        [limit](int status, const nlohmann::ordered_json& body) {
            return auditLogsOfAnswer(status, limit, body);
        },
        read);
    co_return co_await std::move(reading);
}

// Template defined in this source file, so it can be instantiated only from here. The caller's
// parse function decides what a valid answer is; whatever it throws comes out of the awaited task.
template <typename Model>
QCoro::Task<Model> ReportsRemoteRepository::readAnswer(QString path, QueryParams query,
                                                       AnswerRead<Model> parse, ReadToken read) {
    auto getTask = m_client.get(std::move(read), path, std::move(query));
    ApiResponse response = co_await std::move(getTask);
    // Copied out first, because the response is moved away in the next statement and must not be
    // read after that.
    const int status = response.statusCode;
    // The function runs on a worker thread, so it captures only the status and the parse function,
    // both by value, and nothing of the repository. A parse function passed in must likewise not
    // touch objects of the UI thread.
    QCoro::Task<Model> reading = readJsonAnswerOffUiThread(
        std::move(response), [status, parse = std::move(parse)](const nlohmann::ordered_json& body) {
            return parse(status, body);
        });
    co_return co_await std::move(reading);
}

// Not a coroutine itself: it passes on readAnswer's task, and failures appear when the caller
// awaits it. The other two school reports work the same way and differ only in path and model.
QCoro::Task<StudentReportMetricsModel> ReportsRemoteRepository::getStudentReport(ReadToken read) {
    return readAnswer<StudentReportMetricsModel>(QStringLiteral("/reports/students/"), {},
                                                 reportOfAnswer<StudentReportMetricsModel>, std::move(read));
}

QCoro::Task<AttendanceReportMetricsModel> ReportsRemoteRepository::getAttendanceReport(ReadToken read) {
    return readAnswer<AttendanceReportMetricsModel>(QStringLiteral("/reports/attendance/"), {},
                                                    reportOfAnswer<AttendanceReportMetricsModel>,
                                                    std::move(read));
}

QCoro::Task<FeeReportMetricsModel> ReportsRemoteRepository::getFeeReport(ReadToken read) {
    return readAnswer<FeeReportMetricsModel>(QStringLiteral("/reports/fees/"), {},
                                             reportOfAnswer<FeeReportMetricsModel>, std::move(read));
}
