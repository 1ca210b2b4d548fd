#include "features/reports/data/repositories/ReportsRemoteRepository.h"

#include "core/network/AnswerReading.h"
#include "core/network/DioClient.h"
#include "core/utils/JsonReader.h"

namespace {
const QString kSuperAdminOverviewPath = QStringLiteral("/reports/super-admin/");
const QString kDashboardOverviewPath = QStringLiteral("/reports/dashboard/");
const QString kRegistrationsPath = QStringLiteral("/admin/registrations/");
const QString kAuditPath = QStringLiteral("/audit/");

// The answers below are read into their models on a worker thread; each read keeps its rules for
// a status other than 200 and an empty body.

PlatformOverviewModel overviewOfAnswer(int status, const nlohmann::ordered_json& body) {
    // Another success status or an empty body is an answer in its own right: nothing to show.
    if (status != 200 || body.is_null())
        return PlatformOverviewModel::zero();
    return PlatformOverviewModel::fromJson(body);
}

PlatformOverviewModel dashboardOverviewOfAnswer(int status, const nlohmann::ordered_json& body) {
    if (status != 200 || !body.is_object())
        throw JsonFormatError("no platform overview in either answer");
    return PlatformOverviewModel::fromJson(body);
}

QList<AdminApplicationItem> applicationsOfAnswer(int status, int limit, const nlohmann::ordered_json& body) {
    if (status != 200 || body.is_null())
        return {};
    if (body.is_object() && body.contains("results")) {
        const auto& results = body["results"];
        if (!results.is_array())
            return {};
        return modelsOfList<AdminApplicationItem>(results, limit);
    }
    if (body.is_array())
        return modelsOfList<AdminApplicationItem>(body, limit);
    return {};
}

QList<PlatformAuditItem> auditLogsOfAnswer(int status, int limit, const nlohmann::ordered_json& body) {
    if (status != 200 || body.is_null())
        return {};
    const JsonReader reader(body); // a body other than an object fails here
    const nlohmann::ordered_json* results = reader.list("results");
    if (!results)
        return {};
    return modelsOfList<PlatformAuditItem>(*results, limit);
}

// A school report: an object, or nothing (all zero) for an empty body; its status was a success.
template <typename Model> Model reportOfAnswer(int, const nlohmann::ordered_json& body) {
    if (body.is_null())
        return Model::fromJson(nlohmann::ordered_json::object());
    if (!body.is_object())
        throw JsonFormatError("the report answer must be a JSON object");
    return Model::fromJson(body);
}
} // namespace

ReportsRemoteRepository::ReportsRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<PlatformOverviewModel> ReportsRemoteRepository::fetchPlatformOverview() {
    bool fallBack = false;
    try {
        QCoro::Task<PlatformOverviewModel> primary =
            readAnswer<PlatformOverviewModel>(kSuperAdminOverviewPath, {}, overviewOfAnswer);
        co_return co_await std::move(primary);
    } catch (...) {
        fallBack = true;
    }
    if (!fallBack)
        co_return PlatformOverviewModel::zero();
    QCoro::Task<PlatformOverviewModel> fallback =
        readAnswer<PlatformOverviewModel>(kDashboardOverviewPath, {}, dashboardOverviewOfAnswer);
    co_return co_await std::move(fallback);
}

QCoro::Task<QList<AdminApplicationItem>> ReportsRemoteRepository::getRecentApplications(int limit) {
    QCoro::Task<QList<AdminApplicationItem>> reading = readAnswer<QList<AdminApplicationItem>>(
        kRegistrationsPath, {}, [limit](int status, const nlohmann::ordered_json& body) {
            return applicationsOfAnswer(status, limit, body);
        });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<PlatformAuditItem>> ReportsRemoteRepository::getRecentPlatformAuditLogs(int limit) {
    QueryParams query;
    query.append({QStringLiteral("ordering"), QStringLiteral("-created_at")});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    QCoro::Task<QList<PlatformAuditItem>> reading = readAnswer<QList<PlatformAuditItem>>(
        kAuditPath, std::move(query), [limit](int status, const nlohmann::ordered_json& body) {
            return auditLogsOfAnswer(status, limit, body);
        });
    co_return co_await std::move(reading);
}

template <typename Model>
QCoro::Task<Model> ReportsRemoteRepository::readAnswer(QString path, QueryParams query,
                                                       AnswerRead<Model> read) {
    ApiResponse response = co_await m_client.get(path, std::move(query));
    const int status = response.statusCode;
    QCoro::Task<Model> reading = readJsonAnswerOffUiThread(
        std::move(response),
        [status, read = std::move(read)](const nlohmann::ordered_json& body) { return read(status, body); });
    co_return co_await std::move(reading);
}

QCoro::Task<StudentReportMetricsModel> ReportsRemoteRepository::getStudentReport() {
    return readAnswer<StudentReportMetricsModel>(QStringLiteral("/reports/students/"), {},
                                                 reportOfAnswer<StudentReportMetricsModel>);
}

QCoro::Task<AttendanceReportMetricsModel> ReportsRemoteRepository::getAttendanceReport() {
    return readAnswer<AttendanceReportMetricsModel>(QStringLiteral("/reports/attendance/"), {},
                                                    reportOfAnswer<AttendanceReportMetricsModel>);
}

QCoro::Task<FeeReportMetricsModel> ReportsRemoteRepository::getFeeReport() {
    return readAnswer<FeeReportMetricsModel>(QStringLiteral("/reports/fees/"), {},
                                             reportOfAnswer<FeeReportMetricsModel>);
}
