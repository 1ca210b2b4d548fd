#include "features/reports/services/ReportReads.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"

namespace reportreads {

namespace {
ReportsRemoteRepository& reports() {
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<ReportsRemoteRepository>())
        throw StateError(QStringLiteral("The reports service is not available on this computer."));
    return locator.get<ReportsRemoteRepository>();
}
} // namespace

QCoro::Task<PlatformOverviewModel> platformOverview() {
    co_return co_await reports().fetchPlatformOverview();
}

QCoro::Task<QList<AdminApplicationItem>> recentApplications(int limit) {
    co_return co_await reports().getRecentApplications(limit);
}

QCoro::Task<QList<PlatformAuditItem>> recentAuditLogs(int limit) {
    co_return co_await reports().getRecentPlatformAuditLogs(limit);
}

QCoro::Task<StudentReportMetricsModel> studentReport() {
    co_return co_await reports().getStudentReport();
}

QCoro::Task<AttendanceReportMetricsModel> attendanceReport() {
    co_return co_await reports().getAttendanceReport();
}

QCoro::Task<FeeReportMetricsModel> feeReport() {
    co_return co_await reports().getFeeReport();
}

} // namespace reportreads
