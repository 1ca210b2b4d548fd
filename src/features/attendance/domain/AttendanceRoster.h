#pragma once

#include "features/attendance/data/models/StudentAttendanceItemModel.h"
#include "features/attendance/domain/AttendanceRegister.h"
#include "features/students/data/models/StudentRemoteModels.h"

#include <QList>
#include <QString>

struct AttendanceTableData;
struct StudentsTableData;

// How the register's lines are made from the students and the day's marks.
namespace AttendanceRoster {

// The students of `className` and `section`, in order. A student whose class or section is unknown
// stays; one whose class (or section) does not contain the selected one, ignoring case, goes. No
// match leaves none: the whole school is never listed as the class.
QList<StudentRemoteModel> inClass(const QList<StudentRemoteModel>& students, const QString& className,
                                  const QString& section);

// A local student as the register reads it: keyed as the server keys it (studentIdOf), its class
// and section kept.
StudentRemoteModel studentOf(const StudentsTableData& row);
// The local marks, each keyed like its student in studentOf (a mark stored under a student's local
// id finds the student under its server id), its status as stored, its remarks or "".
QList<StudentAttendanceItemModel> marksOf(const QList<AttendanceTableData>& rows,
                                          const QList<StudentsTableData>& students);

// One line per student, in order, with the student's mark (a later mark of the same student wins)
// lower-cased. A student without a mark is not `marked`: on a day no listed student has a mark, the
// line starts as "present", the register's default; on a day that was taken it holds no status, so a
// student the day has no record of is not drawn as present. A student off the roll (classroll) is
// labelled and starts without a status on any day.
QList<AttendanceRowModel> rows(const QList<StudentRemoteModel>& students,
                               const QList<StudentAttendanceItemModel>& marks);

} // namespace AttendanceRoster
