#pragma once

#include "core/network/ApiPath.h"
#include "core/network/ReadToken.h"
#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"
#include "features/reports/data/models/ReportMetricsModels.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <functional>

class DioClient;

// Read access to the backend's report and platform endpoints. Holds no state between calls.
// Every read passes its transport or parse error to the caller, so a failed read never looks like
// an all-zero overview or an empty list.
class ReportsRemoteRepository final {
public:
    explicit ReportsRemoteRepository(DioClient& client);
    ReportsRemoteRepository(const ReportsRemoteRepository&) = delete;
    ReportsRemoteRepository& operator=(const ReportsRemoteRepository&) = delete;

    // The overview of the first endpoint that gives one; when neither does, fails as the first did.
    QCoro::Task<PlatformOverviewModel> fetchPlatformOverview(ReadToken read = {});
    QCoro::Task<QList<AdminApplicationItem>> getRecentApplications(int limit, ReadToken read = {});
    QCoro::Task<QList<PlatformAuditItem>> getRecentPlatformAuditLogs(int limit, ReadToken read = {});

    QCoro::Task<StudentReportMetricsModel> getStudentReport(ReadToken read = {});
    QCoro::Task<AttendanceReportMetricsModel> getAttendanceReport(ReadToken read = {});
    QCoro::Task<FeeReportMetricsModel> getFeeReport(ReadToken read = {});

private:
    // How an answer's status and body become what a read gives.
    template <typename Model> using AnswerRead = std::function<Model(int, const nlohmann::ordered_json&)>;
    // Asks for `path` and reads the answer with `read` on a worker thread.
    template <typename Model>
    QCoro::Task<Model> readAnswer(QString path, QueryParams query, AnswerRead<Model> parse, ReadToken read);

    DioClient& m_client;
};
