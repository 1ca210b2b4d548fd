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

template <typename Model> Model reportOfAnswer(const nlohmann::ordered_json& body) {
    if (body.is_null())
        return Model::fromJson(nlohmann::ordered_json::object());
    if (!body.is_object())
        throw JsonFormatError("the report answer must be a JSON object");
    return Model::fromJson(body);
}
} // namespace

ReportsRemoteRepository::ReportsRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<PlatformOverviewModel> ReportsRemoteRepository::getPlatformOverview() {
    try {
        co_return co_await fetchPlatformOverview();
    } catch (...) {
    }
    co_return PlatformOverviewModel::zero();
}

QCoro::Task<PlatformOverviewModel> ReportsRemoteRepository::fetchPlatformOverview() {
    bool fallBack = false;
    try {
        ApiResponse response = co_await m_client.get(kSuperAdminOverviewPath);
        const int status = response.statusCode;
        QCoro::Task<PlatformOverviewModel> reading =
            readJsonAnswerOffUiThread(std::move(response), [status](const nlohmann::ordered_json& body) {
                return overviewOfAnswer(status, body);
            });
        co_return co_await std::move(reading);
    } catch (...) {
        fallBack = true;
    }
    if (!fallBack)
        co_return PlatformOverviewModel::zero();
    ApiResponse response = co_await m_client.get(kDashboardOverviewPath);
    const int status = response.statusCode;
    QCoro::Task<PlatformOverviewModel> reading =
        readJsonAnswerOffUiThread(std::move(response), [status](const nlohmann::ordered_json& body) {
            return dashboardOverviewOfAnswer(status, body);
        });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<AdminApplicationItem>> ReportsRemoteRepository::getRecentApplications(int limit) {
    try {
        ApiResponse response = co_await m_client.get(kRegistrationsPath);
        const int status = response.statusCode;
        QCoro::Task<QList<AdminApplicationItem>> reading = readJsonAnswerOffUiThread(
            std::move(response), [status, limit](const nlohmann::ordered_json& body) {
                return applicationsOfAnswer(status, limit, body);
            });
        co_return co_await std::move(reading);
    } catch (...) {
    }
    co_return {};
}

QCoro::Task<QList<PlatformAuditItem>> ReportsRemoteRepository::getRecentPlatformAuditLogs(int limit) {
    QueryParams query;
    query.append({QStringLiteral("ordering"), QStringLiteral("-created_at")});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    try {
        ApiResponse response = co_await m_client.get(kAuditPath, std::move(query));
        const int status = response.statusCode;
        QCoro::Task<QList<PlatformAuditItem>> reading = readJsonAnswerOffUiThread(
            std::move(response), [status, limit](const nlohmann::ordered_json& body) {
                return auditLogsOfAnswer(status, limit, body);
            });
        co_return co_await std::move(reading);
    } catch (...) {
    }
    co_return {};
}

template <typename Model> QCoro::Task<Model> ReportsRemoteRepository::readReport(QString path) {
    ApiResponse response = co_await m_client.get(path, QueryParams{});
    QCoro::Task<Model> reading = readJsonAnswerOffUiThread(std::move(response), reportOfAnswer<Model>);
    co_return co_await std::move(reading);
}

QCoro::Task<StudentReportMetricsModel> ReportsRemoteRepository::getStudentReport() {
    return readReport<StudentReportMetricsModel>(QStringLiteral("/reports/students/"));
}

QCoro::Task<AttendanceReportMetricsModel> ReportsRemoteRepository::getAttendanceReport() {
    return readReport<AttendanceReportMetricsModel>(QStringLiteral("/reports/attendance/"));
}

QCoro::Task<FeeReportMetricsModel> ReportsRemoteRepository::getFeeReport() {
    return readReport<FeeReportMetricsModel>(QStringLiteral("/reports/fees/"));
}
