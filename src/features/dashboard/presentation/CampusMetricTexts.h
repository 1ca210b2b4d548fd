#pragma once

#include "core/network/ReadFailure.h"
#include "features/reports/data/models/ReportMetricsModels.h"

#include <QString>

// The value and caption lines of the three campus report cards. Counts carry no thousands
// separators; money is written as on every other page, in whole rupees ("PKR 364,000").
namespace CampusMetricTexts {

QString studentsValue(const StudentReportMetricsModel& report);
QString studentsCaption(const StudentReportMetricsModel& report);
QString attendanceValue(const AttendanceReportMetricsModel& report);
QString attendanceCaption(const AttendanceReportMetricsModel& report);
QString feeValue(const FeeReportMetricsModel& report);
QString feeCaption(const FeeReportMetricsModel& report);

// Why a report card shows no figures: what happened to its read, in the user's words.
QString unavailableReason(const ReadFailure& failure);

} // namespace CampusMetricTexts
