#pragma once

#include "core/network/ApiPath.h"
#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"
#include "features/reports/data/models/ReportMetricsModels.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>

class DioClient;

// Read access to the backend's report and platform endpoints. Holds no state between calls.
// The platform reads never fail (an error gives the all-zero overview or an empty list); the
// three school reports pass every transport or parse error to their caller.
class ReportsRemoteRepository final {
public:
    explicit ReportsRemoteRepository(DioClient& client);
    ReportsRemoteRepository(const ReportsRemoteRepository&) = delete;
    ReportsRemoteRepository& operator=(const ReportsRemoteRepository&) = delete;

    QCoro::Task<PlatformOverviewModel> getPlatformOverview();
    // As getPlatformOverview, but throws when neither endpoint gave an overview, for callers
    // that must tell a failed read from an all-zero answer.
    QCoro::Task<PlatformOverviewModel> fetchPlatformOverview();
    QCoro::Task<QList<AdminApplicationItem>> getRecentApplications(int limit);
    QCoro::Task<QList<PlatformAuditItem>> getRecentPlatformAuditLogs(int limit);

    QCoro::Task<StudentReportMetricsModel> getStudentReport();
    QCoro::Task<AttendanceReportMetricsModel> getAttendanceReport();
    QCoro::Task<FeeReportMetricsModel> getFeeReport();

private:
    // How an answer's status and body become what a read gives.
    template <typename Model> using AnswerRead = std::function<Model(int, const nlohmann::ordered_json&)>;
    // Asks for `path` and reads the answer with `read` on a worker thread.
    template <typename Model>
    QCoro::Task<Model> readAnswer(QString path, QueryParams query, AnswerRead<Model> read);

    DioClient& m_client;
};
