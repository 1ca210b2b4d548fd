#include "features/reports/services/ReportReads.h"

#include "features/reports/data/repositories/ReportsRemoteRepository.h"

ReportReads::ReportReads(ReportsRemoteRepository* reports, QObject* parent)
    : PageReads(parent)
    , m_reports(reports)
    , m_overview(addRead<PlatformOverviewModel>())
    , m_applications(addRead<QList<AdminApplicationItem>>())
    , m_auditLogs(addRead<QList<PlatformAuditItem>>()) {}

QCoro::Task<bool> ReportReads::readOverview() {
    QCoro::Task<bool> reading =
        m_overview->read(from(m_reports, kService, [](ReportsRemoteRepository& reports) {
            return reports.fetchPlatformOverview();
        }));
    co_return co_await std::move(reading);
}

QCoro::Task<bool> ReportReads::readApplications(int limit) {
    QCoro::Task<bool> reading =
        m_applications->read(from(m_reports, kService, [limit](ReportsRemoteRepository& reports) {
            return reports.getRecentApplications(limit);
        }));
    co_return co_await std::move(reading);
}

QCoro::Task<bool> ReportReads::readAuditLogs(int limit) {
    QCoro::Task<bool> reading =
        m_auditLogs->read(from(m_reports, kService, [limit](ReportsRemoteRepository& reports) {
            return reports.getRecentPlatformAuditLogs(limit);
        }));
    co_return co_await std::move(reading);
}
