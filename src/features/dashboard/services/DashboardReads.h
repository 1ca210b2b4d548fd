#pragma once

#include "core/network/PageReads.h"
#include "core/utils/RequestSequenceTracker.h"
#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"
#include "features/reports/data/models/ReportMetricsModels.h"
#include "features/reports/services/ReportReads.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <functional>

class ReportsRemoteRepository;

// The dashboard's reads, without widgets: the school's three reports for everyone and, for a super
// administrator, the platform counters, the latest applications and the latest audit entries (the
// platform endpoints refuse everyone else, whose platform reads stay idle). One joint load starts
// them all at once and each lands in its own read state, so a refused report marks its own card
// only; a later load overtakes an earlier one, whose answers are dropped. The platform figures are
// read into the application's one ReportReads, which the shell's sidebars follow as well (a reader
// built without it reads them into one of its own). Without the reports repository every read fails
// as this computer's failure.
class DashboardReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardReads)

public:
    static constexpr int kRecentApplications = 5;
    static constexpr int kRecentAuditLogs = 6;

    explicit DashboardReads(ReportsRemoteRepository* reports, ReportReads* platform = nullptr,
                            QObject* parent = nullptr);

    // The clock of the overview's "last read" (tests pin it).
    void setClock(std::function<QDateTime()> clock) { m_platform->setClock(std::move(clock)); }

    const ReadState<PlatformOverviewRead>& overview() const { return *m_platform->overview(); }
    const ReadState<QList<AdminApplicationItem>>& applications() const { return *m_platform->applications(); }
    const ReadState<QList<PlatformAuditItem>>& auditLogs() const { return *m_platform->auditLogs(); }
    const ReadState<StudentReportMetricsModel>& studentReport() const { return *m_students; }
    const ReadState<AttendanceReportMetricsModel>& attendanceReport() const { return *m_attendance; }
    const ReadState<FeeReportMetricsModel>& feeReport() const { return *m_fees; }
    // The platform counters while they may be shown; none before a good read or once a later read
    // failed.
    std::optional<PlatformOverviewModel> knownOverview() const;
    // The latest applications and audit entries as the last good reads gave them (for the dialogs
    // that open with them); empty before one.
    QList<AdminApplicationItem> heldApplications() const;
    QList<PlatformAuditItem> heldAuditLogs() const;

    // A load's reads are on their way.
    bool isLoading() const;

    // One joint load; completes when every read it started has ended.
    QCoro::Task<> load();

signals:
    // Any read changed its phase, value or failure.
    void changed();
    // The newest load's reads have all ended, whatever their outcome.
    void loadFinished();

private:
    // Every read whose changes this reader passes on: its own and the platform figures.
    QList<const ReadStatus*> followed() const;

    ReportsRemoteRepository* m_reports;
    QPointer<ReportReads> m_platform;
    ReadState<StudentReportMetricsModel>* m_students;
    ReadState<AttendanceReportMetricsModel>* m_attendance;
    ReadState<FeeReportMetricsModel>* m_fees;
    RequestSequenceTracker m_loads;
};
