/*
 * Runs the platform reads, each through a read state of its own, so one can fail or be repeated
 * without touching the others. A read method hands its state a request made by from(), which joins
 * the repository, its display name and a lambda that starts the call with the state's token. Rows
 * that a caller already has skip the request and go straight into the state.
 */
#include "features/reports/services/ReportReads.h"

#include "features/reports/data/repositories/ReportsRemoteRepository.h"

namespace {
// The clock runs after the awaited fetch, so readAt is when the answer came, not when it was asked
// for. A fetch that throws leaves here before any time is taken.
QCoro::Task<PlatformOverviewRead> timedOverview(ReportsRemoteRepository& reports,
                                                std::function<QDateTime()> clock, ReadToken read) {
    QCoro::Task<PlatformOverviewModel> fetching = reports.fetchPlatformOverview(std::move(read));
    PlatformOverviewModel counters = co_await std::move(fetching);
    co_return PlatformOverviewRead{std::move(counters), clock()};
}
} // namespace

ReportReads::ReportReads(ReportsRemoteRepository* reports, QObject* parent)
    : PageReads(parent)
    , m_reports(reports)
    , m_overview(addRead<PlatformOverviewRead>())
    , m_applications(addRead<QList<AdminApplicationItem>>())
    , m_auditLogs(addRead<QList<PlatformAuditItem>>()) {}

QCoro::Task<bool> ReportReads::readOverview() {
    // The lambda holds a copy of the clock, so setClock() during a read affects only later reads.
    QCoro::Task<bool> reading = m_overview->read(
        from(m_reports, kService, [clock = m_clock](ReportsRemoteRepository& reports, ReadToken read) {
            return timedOverview(reports, clock, std::move(read));
        }));
    co_return co_await std::move(reading);
}

QCoro::Task<bool> ReportReads::readApplications(int limit) {
    QCoro::Task<bool> reading = m_applications->read(
        from(m_reports, kService, [limit](ReportsRemoteRepository& reports, ReadToken read) {
            return reports.getRecentApplications(limit, std::move(read));
        }));
    co_return co_await std::move(reading);
}

void ReportReads::forgetOverview() {
    m_overview->forget();
}

void ReportReads::takeApplications(QList<AdminApplicationItem> applications) {
    // succeed() needs what begin() returns, so a read is opened and closed at once, with no
    // request sent.
    m_applications->succeed(m_applications->begin(), std::move(applications));
}

void ReportReads::takeAuditLogs(QList<PlatformAuditItem> logs) {
    m_auditLogs->succeed(m_auditLogs->begin(), std::move(logs));
}

QCoro::Task<bool> ReportReads::readAuditLogs(int limit) {
    QCoro::Task<bool> reading = m_auditLogs->read(
        from(m_reports, kService, [limit](ReportsRemoteRepository& reports, ReadToken read) {
            return reports.getRecentPlatformAuditLogs(limit, std::move(read));
        }));
    co_return co_await std::move(reading);
}
