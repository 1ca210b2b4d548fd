/*
 * Starts the dashboard's reads together and reports on them as one group. Three school reports
 * live in read states of this object, while the platform figures live in a ReportReads that may be
 * shared. Changes in either are passed on through changed(), and load() emits loadFinished() after
 * its last read, unless a newer load has begun.
 */
#include "features/dashboard/services/DashboardReads.h"

#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/reports/services/ReportReads.h"

#include <QPointer>

namespace {

// The platform endpoints answer a super administrator only.
bool readsPlatform() {
    // The registration check comes first, so get() is reached only when an AuthBloc exists.
    // Without one, or without a session, the answer is false.
    ServiceLocator& locator = ServiceLocator::instance();
    const AuthSession* session =
        locator.isRegistered<AuthBloc>() ? locator.get<AuthBloc>().session() : nullptr;
    return session && session->user.isSuperAdmin();
}

} // namespace

// A ReportReads created here has this object as its parent and is deleted with it; one passed in
// keeps its owner.
DashboardReads::DashboardReads(ReportsRemoteRepository* reports, ReportReads* platform, QObject* parent)
    : PageReads(parent)
    , m_reports(reports)
    , m_platform(platform ? platform : new ReportReads(reports, this))
    , m_students(addRead<StudentReportMetricsModel>())
    , m_attendance(addRead<AttendanceReportMetricsModel>())
    , m_fees(addRead<FeeReportMetricsModel>()) {
    // Runs in the body because followed() needs the read states that the initializer list has just
    // set up.
    for (const ReadStatus* read : followed())
        connect(read, &ReadStatus::changed, this, &DashboardReads::changed);
}

QList<const ReadStatus*> DashboardReads::followed() const {
    QList<const ReadStatus*> reads(all().cbegin(), all().cend());
    reads << m_platform->overview() << m_platform->applications() << m_platform->auditLogs();
    return reads;
}

std::optional<PlatformOverviewModel> DashboardReads::knownOverview() const {
    const ReadState<PlatformOverviewRead>& read = overview();
    // The value is dereferenced below, so this check has to stay ahead of it.
    if (!read.isKnown())
        return std::nullopt;
    return read.value()->counters;
}

QList<AdminApplicationItem> DashboardReads::heldApplications() const {
    return applications().valueOrEmpty();
}

QList<PlatformAuditItem> DashboardReads::heldAuditLogs() const {
    return auditLogs().valueOrEmpty();
}

bool DashboardReads::isLoading() const {
    const QList<const ReadStatus*> reads = followed();
    return std::any_of(reads.begin(), reads.end(), [](const ReadStatus* read) { return read->isReading(); });
}

QCoro::Task<> DashboardReads::load() {
    // The object may be destroyed while the coroutine is suspended; this pointer then turns null
    // and the last step can notice it.
    QPointer<DashboardReads> self(this);
    // Taken before any read starts, so that a second load() begun during the waits makes this one
    // no longer the latest.
    const qint64 load = m_loads.next();
    // Named before they are awaited: all six run at once.
    QCoro::Task<bool> students = m_students->read(
        from(m_reports, ReportReads::kService, [](ReportsRemoteRepository& reports, ReadToken read) {
            return reports.getStudentReport(std::move(read));
        }));
    QCoro::Task<bool> attendance = m_attendance->read(
        from(m_reports, ReportReads::kService, [](ReportsRemoteRepository& reports, ReadToken read) {
            return reports.getAttendanceReport(std::move(read));
        }));
    QCoro::Task<bool> fees = m_fees->read(
        from(m_reports, ReportReads::kService, [](ReportsRemoteRepository& reports, ReadToken read) {
            return reports.getFeeReport(std::move(read));
        }));
    // These stay empty for anyone but a super administrator. The waits below test them instead of
    // asking for the role again, so a session that changes during the load cannot upset the
    // pairing.
    std::optional<QCoro::Task<bool>> overview, applications, auditLogs;
    if (readsPlatform()) {
        overview = m_platform->readOverview();
        applications = m_platform->readApplications(kRecentApplications);
        auditLogs = m_platform->readAuditLogs(kRecentAuditLogs);
    }
    // The order of the waits does not add up their durations: with reads of 1, 3 and 2 seconds the
    // three are done after about 3.
    co_await std::move(students);
    co_await std::move(attendance);
    co_await std::move(fees);
    if (overview) {
        co_await std::move(*overview);
        co_await std::move(*applications);
        co_await std::move(*auditLogs);
    }
    // `self` is tested first because m_loads is a member and must not be touched once the object
    // is gone.
    if (self && m_loads.isLatest(load))
        emit loadFinished();
}
