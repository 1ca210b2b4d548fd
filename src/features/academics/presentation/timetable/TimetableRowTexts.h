#pragma once

#include "features/academics/data/models/TimetableEntryModel.h"

#include <QString>
#include <QStringList>
#include <exception>

// The week and the texts of one timetable row.
namespace timetabletext {

// Monday to Saturday: the days the timetable shows and schedules.
const QStringList& weekDays();

// 1 for Monday to 7 for Sunday, as entries carry the day; 0 for any other text.
int dayToNumber(const QString& day);

// "P<n>": the number in the period's name, else the row's position in the day (from 1).
QString periodBadge(const TimetableEntryModel& entry, int position);

// "<start> - <end>" when both times are known, else the period's name.
QString timeLabel(const TimetableEntryModel& entry);

// "<teacher> • Location: <room>"; "Faculty Unassigned" without a teacher's name, and no location
// part without a room.
QString subtitle(const TimetableEntryModel& entry);

// What a failed timetable read or write says, as the shared error handler words it.
QString failureText(std::exception_ptr error);

} // namespace timetabletext
