/*
 * Turns weekday names and timetable entries into the numbers and short texts of a row, with the
 * order of weekDays() deciding what dayToNumber() returns.
 */
#include "features/academics/presentation/timetable/TimetableRowTexts.h"

#include "core/network/FailureMessage.h"
#include "core/utils/DisplayText.h"

namespace timetabletext {

const QStringList& weekDays() {
    static const QStringList days = {QStringLiteral("Monday"),    QStringLiteral("Tuesday"),
                                     QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                     QStringLiteral("Friday"),    QStringLiteral("Saturday")};
    return days;
}

int dayToNumber(const QString& day) {
    // Sunday is answered first because weekDays() does not hold it. Other names must match
    // exactly, case included: "Wednesday" sits at index 2 and gives 3.
    if (day == QLatin1String("Sunday"))
        return 7;
    const qsizetype index = weekDays().indexOf(day);
    return index < 0 ? 0 : static_cast<int>(index) + 1;
}

QString periodBadge(const TimetableEntryModel& entry, int position) {
    // A number from the period wins even when it differs from the row's place: sequence 4 in the
    // second row gives "P4".
    const std::optional<int> sequence = entry.periodSequence();
    return QStringLiteral("P") + QString::number(sequence ? *sequence : position);
}

QString timeLabel(const TimetableEntryModel& entry) {
    if (!entry.startTime.isEmpty() && !entry.endTime.isEmpty())
        return display::timeRange(entry.startTime, entry.endTime);
    return entry.periodName;
}

QString subtitle(const TimetableEntryModel& entry) {
    QString text = entry.teacherName.isEmpty() ? QStringLiteral("Faculty Unassigned") : entry.teacherName;
    if (!entry.room.isEmpty())
        text += QStringLiteral(" • Location: ") + entry.room;
    return text;
}

QString failureText(std::exception_ptr error) {
    return failureMessage(error);
}

} // namespace timetabletext
