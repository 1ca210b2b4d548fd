#pragma once

#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"
#include "features/reports/data/models/ReportMetricsModels.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One school report as its card holds it: the figures of the last good read (none until one lands,
// so a report never read shows as unknown, not as zeros) and, when the last read of it failed, why.
template <typename Report> struct ReportCardState {
    std::optional<Report> figures;
    QString unavailableReason; // empty while the figures are those of the last read
};

// Whether the platform overview was read by the latest load that finished reading it.
enum class OverviewStatus { NotReadYet, Read, Failed };

// Everything the two dashboard views show. Each read of a load lands here on its own.
struct DashboardFigures {
    bool isLoading = false;
    std::optional<PlatformOverviewModel> platformOverview; // none until a read lands
    OverviewStatus overviewStatus = OverviewStatus::NotReadYet;
    QList<AdminApplicationItem> recentApplications;
    QList<PlatformAuditItem> recentAuditLogs;
    ReportCardState<StudentReportMetricsModel> studentReport;
    ReportCardState<AttendanceReportMetricsModel> attendanceReport;
    ReportCardState<FeeReportMetricsModel> feeReport;
    QDateTime lastUpdated; // when the overview was last read; at first the page's creation
};
