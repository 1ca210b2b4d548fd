#include "features/reports/data/repositories/ReportsRemoteRepository.h"

#include "core/network/DioClient.h"
#include "core/utils/JsonReader.h"

namespace {
const QString kSuperAdminOverviewPath = QStringLiteral("/reports/super-admin/");
const QString kDashboardOverviewPath = QStringLiteral("/reports/dashboard/");
const QString kRegistrationsPath = QStringLiteral("/admin/registrations/");
const QString kAuditPath = QStringLiteral("/audit/");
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
        const ApiResponse response = co_await m_client.get(kSuperAdminOverviewPath);
        const nlohmann::ordered_json body = response.json();
        // Another success status or an empty body is an answer in its own right:
        // nothing to show.
        if (response.statusCode != 200 || body.is_null())
            co_return PlatformOverviewModel::zero();
        co_return PlatformOverviewModel::fromJson(body);
    } catch (...) {
        fallBack = true;
    }
    if (!fallBack)
        co_return PlatformOverviewModel::zero();
    const ApiResponse response = co_await m_client.get(kDashboardOverviewPath);
    const nlohmann::ordered_json body = response.json();
    if (response.statusCode != 200 || !body.is_object())
        throw JsonFormatError("no platform overview in either answer");
    co_return PlatformOverviewModel::fromJson(body);
}

QCoro::Task<QList<AdminApplicationItem>> ReportsRemoteRepository::getRecentApplications(int limit) {
    try {
        const ApiResponse response = co_await m_client.get(kRegistrationsPath);
        const nlohmann::ordered_json body = response.json();
        if (response.statusCode != 200 || body.is_null())
            co_return {};
        if (body.is_object() && body.contains("results")) {
            const auto& results = body["results"];
            if (results.is_null())
                co_return {};
            if (!results.is_array())
                co_return {};
            co_return modelsOfList<AdminApplicationItem>(results, limit);
        }
        if (body.is_array())
            co_return modelsOfList<AdminApplicationItem>(body, limit);
    } catch (...) {
    }
    co_return {};
}

QCoro::Task<QList<PlatformAuditItem>> ReportsRemoteRepository::getRecentPlatformAuditLogs(int limit) {
    QueryParams query;
    query.append({QStringLiteral("ordering"), QStringLiteral("-created_at")});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    try {
        const ApiResponse response = co_await m_client.get(kAuditPath, std::move(query));
        const nlohmann::ordered_json body = response.json();
        if (response.statusCode != 200 || body.is_null())
            co_return {};
        const JsonReader reader(body); // a body other than an object fails here
        const nlohmann::ordered_json* results = reader.list("results");
        if (!results)
            co_return {};
        co_return modelsOfList<PlatformAuditItem>(*results, limit);
    } catch (...) {
    }
    co_return {};
}

QCoro::Task<nlohmann::ordered_json> ReportsRemoteRepository::getReportObject(QString path) {
    const ApiResponse response = co_await m_client.get(path, QueryParams{});
    nlohmann::ordered_json body = response.json();
    if (body.is_null())
        co_return nlohmann::ordered_json::object();
    if (!body.is_object())
        throw JsonFormatError("the report answer must be a JSON object");
    co_return body;
}

QCoro::Task<StudentReportMetricsModel> ReportsRemoteRepository::getStudentReport() {
    co_return StudentReportMetricsModel::fromJson(
        co_await getReportObject(QStringLiteral("/reports/students/")));
}

QCoro::Task<AttendanceReportMetricsModel> ReportsRemoteRepository::getAttendanceReport() {
    co_return AttendanceReportMetricsModel::fromJson(
        co_await getReportObject(QStringLiteral("/reports/attendance/")));
}

QCoro::Task<FeeReportMetricsModel> ReportsRemoteRepository::getFeeReport() {
    co_return FeeReportMetricsModel::fromJson(co_await getReportObject(QStringLiteral("/reports/fees/")));
}
