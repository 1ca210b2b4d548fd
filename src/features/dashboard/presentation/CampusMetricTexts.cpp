/*
 * Formats the value and caption of the student, attendance and fee reports, and the line shown
 * when a read failed. The functions hold no state and build each string from the argument alone.
 */
#include "features/dashboard/presentation/CampusMetricTexts.h"

#include "core/utils/DisplayText.h"

namespace CampusMetricTexts {

namespace {
// The rate must already be on a 0 to 100 scale, as nothing is multiplied here: 92.46 becomes
// "92.5%", while 0.92 would show as "0.9%". The decimal mark is a dot whatever the locale.
QString percent(double rate) {
    return QString::number(rate, 'f', 1) + QLatin1Char('%');
}
} // namespace

QString studentsValue(const StudentReportMetricsModel& report) {
    return QString::number(report.totalStudents);
}

QString studentsCaption(const StudentReportMetricsModel& report) {
    return QStringLiteral("%1 Active · %2 Classes").arg(report.activeStudents).arg(report.classesCount);
}

QString attendanceValue(const AttendanceReportMetricsModel& report) {
    return percent(report.attendanceRate);
}

QString attendanceCaption(const AttendanceReportMetricsModel& report) {
    return QStringLiteral("%1 Present · %2 Absent").arg(report.presentCount).arg(report.absentCount);
}

QString feeValue(const FeeReportMetricsModel& report) {
    return percent(report.collectionRate);
}

QString feeCaption(const FeeReportMetricsModel& report) {
    return QStringLiteral("%1 Collected · %2 Overdue")
        .arg(display::wholeMoney(report.totalCollected))
        .arg(report.overdueInvoicesCount);
}

QString unavailableReason(const ReadFailure& failure) {
    return QStringLiteral("Unavailable: ") + failure.reason;
}

} // namespace CampusMetricTexts
