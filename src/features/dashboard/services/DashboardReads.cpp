#include "features/dashboard/services/DashboardReads.h"

#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/reports/services/ReportReads.h"

#include <QPointer>

namespace {

// The platform endpoints answer a super administrator only.
bool readsPlatform() {
    ServiceLocator& locator = ServiceLocator::instance();
    const AuthSession* session =
        locator.isRegistered<AuthBloc>() ? locator.get<AuthBloc>().session() : nullptr;
    return session && session->user.isSuperAdmin();
}

QCoro::Task<PlatformOverviewRead> timedOverview(ReportsRemoteRepository& reports,
                                                std::function<QDateTime()> clock) {
    QCoro::Task<PlatformOverviewModel> fetching = reports.fetchPlatformOverview();
    PlatformOverviewModel counters = co_await std::move(fetching);
    co_return PlatformOverviewRead{std::move(counters), clock()};
}

} // namespace

DashboardReads::DashboardReads(ReportsRemoteRepository* reports, QObject* parent)
    : PageReads(parent)
    , m_reports(reports)
    , m_overview(addRead<PlatformOverviewRead>())
    , m_applications(addRead<QList<AdminApplicationItem>>())
    , m_auditLogs(addRead<QList<PlatformAuditItem>>())
    , m_students(addRead<StudentReportMetricsModel>())
    , m_attendance(addRead<AttendanceReportMetricsModel>())
    , m_fees(addRead<FeeReportMetricsModel>()) {
    for (ReadStatus* read : all())
        connect(read, &ReadStatus::changed, this, &DashboardReads::changed);
}

std::optional<PlatformOverviewModel> DashboardReads::knownOverview() const {
    if (!m_overview->isKnown())
        return std::nullopt;
    return m_overview->value()->counters;
}

QList<AdminApplicationItem> DashboardReads::heldApplications() const {
    return m_applications->valueOrEmpty();
}

QList<PlatformAuditItem> DashboardReads::heldAuditLogs() const {
    return m_auditLogs->valueOrEmpty();
}

bool DashboardReads::isLoading() const {
    return std::any_of(all().begin(), all().end(), [](const ReadStatus* read) { return read->isReading(); });
}

QCoro::Task<> DashboardReads::load() {
    QPointer<DashboardReads> self(this);
    const qint64 load = m_loads.next();
    // Named before they are awaited: all six run at once.
    QCoro::Task<bool> students =
        m_students->read(from(m_reports, ReportReads::kService,
                              [](ReportsRemoteRepository& reports) { return reports.getStudentReport(); }));
    QCoro::Task<bool> attendance =
        m_attendance->read(from(m_reports, ReportReads::kService, [](ReportsRemoteRepository& reports) {
            return reports.getAttendanceReport();
        }));
    QCoro::Task<bool> fees =
        m_fees->read(from(m_reports, ReportReads::kService,
                          [](ReportsRemoteRepository& reports) { return reports.getFeeReport(); }));
    std::optional<QCoro::Task<bool>> overview, applications, auditLogs;
    if (readsPlatform()) {
        overview = m_overview->read(
            from(m_reports, ReportReads::kService, [clock = m_clock](ReportsRemoteRepository& reports) {
                return timedOverview(reports, clock);
            }));
        applications =
            m_applications->read(from(m_reports, ReportReads::kService, [](ReportsRemoteRepository& reports) {
                return reports.getRecentApplications(kRecentApplications);
            }));
        auditLogs =
            m_auditLogs->read(from(m_reports, ReportReads::kService, [](ReportsRemoteRepository& reports) {
                return reports.getRecentPlatformAuditLogs(kRecentAuditLogs);
            }));
    }
    co_await std::move(students);
    co_await std::move(attendance);
    co_await std::move(fees);
    if (overview) {
        co_await std::move(*overview);
        co_await std::move(*applications);
        co_await std::move(*auditLogs);
    }
    if (self && m_loads.isLatest(load))
        emit loadFinished();
}
