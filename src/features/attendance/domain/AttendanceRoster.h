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

// A local student as the register reads it: its class and section kept.
StudentRemoteModel studentOf(const StudentsTableData& row);
// A local mark: its status as stored, its remarks or "".
StudentAttendanceItemModel markOf(const AttendanceTableData& row);

// One line per student, in order, with the student's mark (a later mark of the same student wins)
// lower-cased, or "present" without one.
QList<AttendanceRowModel> rows(const QList<StudentRemoteModel>& students,
                               const QList<StudentAttendanceItemModel>& marks);

} // namespace AttendanceRoster
