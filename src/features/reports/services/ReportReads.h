#pragma once

#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"
#include "features/reports/data/models/ReportMetricsModels.h"

#include <QCoro/QCoroTask>
#include <QList>

// The report and platform reads as the dashboard, the shell and the platform dialogs start them.
// Each finds ReportsRemoteRepository in the service locator as it starts, and fails as this
// computer's failure when none is registered: a missing service never reads as nothing there.
namespace reportreads {

QCoro::Task<PlatformOverviewModel> platformOverview();
QCoro::Task<QList<AdminApplicationItem>> recentApplications(int limit);
QCoro::Task<QList<PlatformAuditItem>> recentAuditLogs(int limit);
QCoro::Task<StudentReportMetricsModel> studentReport();
QCoro::Task<AttendanceReportMetricsModel> attendanceReport();
QCoro::Task<FeeReportMetricsModel> feeReport();

} // namespace reportreads
