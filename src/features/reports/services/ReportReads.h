#pragma once

#include "core/network/PageReads.h"
#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <functional>

class ReportsRemoteRepository;

// The platform counters with the moment their read answered: the overview's "last read".
struct PlatformOverviewRead {
    PlatformOverviewModel counters;
    QDateTime readAt;
};

// The platform figures: the platform counters, the latest onboarding applications and the latest
// audit entries, each in its own read state. The application holds one (registered with the
// service locator) that the shell's sidebars and the dashboard both follow, so the two never show
// figures of two different reads. Without the reports repository every read fails as this
// computer's failure: a missing service never reads as nothing there.
class ReportReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportReads)

public:
    // How a read names the reports repository when it is missing.
    static inline const QString kService = QStringLiteral("The reports service");

    explicit ReportReads(ReportsRemoteRepository* reports, QObject* parent = nullptr);

    // The clock of the overview's "last read" (tests pin it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const ReadState<PlatformOverviewRead>* overview() const { return m_overview; }
    const ReadState<QList<AdminApplicationItem>>* applications() const { return m_applications; }
    const ReadState<QList<PlatformAuditItem>>* auditLogs() const { return m_auditLogs; }

    // Each gives true when its answer landed (no newer read or forget overtook it).
    QCoro::Task<bool> readOverview();
    QCoro::Task<bool> readApplications(int limit);
    QCoro::Task<bool> readAuditLogs(int limit);
    // Rows a caller's own good read gave land as the read's answer.
    void takeApplications(QList<AdminApplicationItem> applications);
    void takeAuditLogs(QList<PlatformAuditItem> logs);
    // The counters are no longer known (another school signed in); an answer on its way is dropped.
    void forgetOverview();

private:
    ReportsRemoteRepository* m_reports;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    ReadState<PlatformOverviewRead>* m_overview;
    ReadState<QList<AdminApplicationItem>>* m_applications;
    ReadState<QList<PlatformAuditItem>>* m_auditLogs;
};
