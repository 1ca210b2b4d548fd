#include "features/dashboard/services/DashboardReads.h"

#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"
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

QCoro::Task<PlatformOverviewRead> timedOverview(std::function<QDateTime()> clock) {
    PlatformOverviewModel counters = co_await reportreads::platformOverview();
    co_return PlatformOverviewRead{std::move(counters), clock()};
}

} // namespace

DashboardReads::DashboardReads(QObject* parent)
    : QObject(parent)
    , m_overview(new ReadState<PlatformOverviewRead>(this))
    , m_applications(new ReadState<QList<AdminApplicationItem>>(this))
    , m_auditLogs(new ReadState<QList<PlatformAuditItem>>(this))
    , m_students(new ReadState<StudentReportMetricsModel>(this))
    , m_attendance(new ReadState<AttendanceReportMetricsModel>(this))
    , m_fees(new ReadState<FeeReportMetricsModel>(this)) {
    for (ReadStatus* read : all())
        connect(read, &ReadStatus::changed, this, &DashboardReads::changed);
}

QList<ReadStatus*> DashboardReads::all() const {
    return {m_overview, m_applications, m_auditLogs, m_students, m_attendance, m_fees};
}

std::optional<PlatformOverviewModel> DashboardReads::knownOverview() const {
    if (!m_overview->isKnown())
        return std::nullopt;
    return m_overview->value()->counters;
}

QList<AdminApplicationItem> DashboardReads::heldApplications() const {
    return m_applications->value() ? *m_applications->value() : QList<AdminApplicationItem>();
}

QList<PlatformAuditItem> DashboardReads::heldAuditLogs() const {
    return m_auditLogs->value() ? *m_auditLogs->value() : QList<PlatformAuditItem>();
}

bool DashboardReads::isLoading() const {
    const QList<ReadStatus*> reads = all();
    return std::any_of(reads.begin(), reads.end(), [](const ReadStatus* read) { return read->isReading(); });
}

QCoro::Task<> DashboardReads::load() {
    QPointer<DashboardReads> self(this);
    const qint64 load = m_loads.next();
    // Named before they are awaited: all six run at once.
    QCoro::Task<bool> students = m_students->read([] { return reportreads::studentReport(); });
    QCoro::Task<bool> attendance = m_attendance->read([] { return reportreads::attendanceReport(); });
    QCoro::Task<bool> fees = m_fees->read([] { return reportreads::feeReport(); });
    std::optional<QCoro::Task<bool>> overview, applications, auditLogs;
    if (readsPlatform()) {
        overview = m_overview->read([clock = m_clock] { return timedOverview(clock); });
        applications =
            m_applications->read([] { return reportreads::recentApplications(kRecentApplications); });
        auditLogs = m_auditLogs->read([] { return reportreads::recentAuditLogs(kRecentAuditLogs); });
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
