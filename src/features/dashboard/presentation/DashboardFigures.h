#pragma once

#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"
#include "features/reports/data/models/ReportMetricsModels.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One school report as its card holds it: the figures shown (none right after a school switch,
// until the new school's answer lands) and, when the last read of it failed, why.
template <typename Report> struct ReportCardState {
    std::optional<Report> figures = Report::zero();
    QString unavailableReason; // empty while the figures are those of the last read
};

// Whether the platform overview was read by the latest load that finished reading it.
enum class OverviewStatus { NotReadYet, Read, Failed };

// Everything the two dashboard views show. Each read of a load lands here on its own.
struct DashboardFigures {
    bool isLoading = false;
    PlatformOverviewModel platformOverview = PlatformOverviewModel::zero();
    OverviewStatus overviewStatus = OverviewStatus::NotReadYet;
    QList<AdminApplicationItem> recentApplications;
    QList<PlatformAuditItem> recentAuditLogs;
    ReportCardState<StudentReportMetricsModel> studentReport;
    ReportCardState<AttendanceReportMetricsModel> attendanceReport;
    ReportCardState<FeeReportMetricsModel> feeReport;
    QDateTime lastUpdated; // when the overview was last read; at first the page's creation
};
