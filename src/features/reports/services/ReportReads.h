#pragma once

#include "core/network/PageReads.h"
#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"

#include <QCoro/QCoroTask>
#include <QList>

class ReportsRemoteRepository;

// The platform reads of the shell and the platform dialogs: the platform counters, the latest
// onboarding applications and the latest audit entries, each in its own read state. Without the
// reports repository every read fails as this computer's failure: a missing service never reads as
// nothing there.
class ReportReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportReads)

public:
    // How a read names the reports repository when it is missing.
    static inline const QString kService = QStringLiteral("The reports service");

    explicit ReportReads(ReportsRemoteRepository* reports, QObject* parent = nullptr);

    ReadState<PlatformOverviewModel>* overview() const { return m_overview; }
    ReadState<QList<AdminApplicationItem>>* applications() const { return m_applications; }
    ReadState<QList<PlatformAuditItem>>* auditLogs() const { return m_auditLogs; }

    // Each gives true when its answer landed (no newer read or forget overtook it).
    QCoro::Task<bool> readOverview();
    QCoro::Task<bool> readApplications(int limit);
    QCoro::Task<bool> readAuditLogs(int limit);

private:
    ReportsRemoteRepository* m_reports;
    ReadState<PlatformOverviewModel>* m_overview;
    ReadState<QList<AdminApplicationItem>>* m_applications;
    ReadState<QList<PlatformAuditItem>>* m_auditLogs;
};
