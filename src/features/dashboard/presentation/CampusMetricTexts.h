#pragma once

#include "features/reports/data/models/ReportMetricsModels.h"
#include "ui/widgets/FigureCard.h"

#include <QString>
#include <exception>

// The value and caption lines of the three campus report cards. Counts carry no thousands
// separators; money is written as on every other page ("PKR 364,000.00").
namespace CampusMetricTexts {

QString studentsValue(const StudentReportMetricsModel& report);
QString studentsCaption(const StudentReportMetricsModel& report);
QString attendanceValue(const AttendanceReportMetricsModel& report);
QString attendanceCaption(const AttendanceReportMetricsModel& report);
QString feeValue(const FeeReportMetricsModel& report);
QString feeCaption(const FeeReportMetricsModel& report);

// Why a report card shows no fresh figures, from the failure of its read.
QString unavailableReason(const std::exception& error);

inline const QString kNotForThisRole = QStringLiteral("Not available to this role");
inline const QString& kUnavailable = FigureCard::kCouldNotBeRead;

} // namespace CampusMetricTexts
