/*
 * Joins the students of a class with the marks of a day into the lines the register shows.
 * inClass() narrows the students, while studentOf() and marksOf() bring rows of the local store to
 * the same shape and the same student key. rows() then looks up each student's mark by that key.
 * Whether the day counts as taken is decided from the listed students alone, and this sets how a
 * student without a mark starts.
 */
#include "features/attendance/domain/AttendanceRoster.h"

#include "core/storage/database/AttendanceTable.h"
#include "core/storage/database/StudentsTable.h"

#include <QHash>
#include <algorithm>

namespace {
// False only when `value` is known and does not contain `wanted`.
bool fits(const std::optional<QString>& value, const QString& wanted) {
    // Containment runs one way: a stored "Grade 10 Science" fits the wanted "grade 10", but a
    // stored "10" does not.
    return wanted.isEmpty() || !value || value->isEmpty() || value->contains(wanted, Qt::CaseInsensitive);
}
} // namespace

namespace AttendanceRoster {

QList<StudentRemoteModel> inClass(const QList<StudentRemoteModel>& students, const QString& className,
                                  const QString& section) {
    QList<StudentRemoteModel> kept;
    for (const StudentRemoteModel& student : students) {
        if (fits(student.currentClass, className) && fits(student.sectionName, section))
            kept.append(student);
    }
    return kept;
}

StudentRemoteModel studentOf(const StudentsTableData& row) {
    StudentRemoteModel student = StudentRemoteModel::fromLocalRow(row);
    student.id = studentIdOf(row);
    student.currentClass = row.className;
    student.sectionName = row.sectionName;
    return student;
}

QList<StudentAttendanceItemModel> marksOf(const QList<AttendanceTableData>& rows,
                                          const QList<StudentsTableData>& students) {
    QHash<QString, QString> idOfLocal;
    for (const StudentsTableData& student : students)
        idOfLocal.insert(student.localId, studentIdOf(student));
    QList<StudentAttendanceItemModel> marks;
    marks.reserve(rows.size());
    // A mark whose student is not among `students` keeps its local id as the key, so it stays in
    // the list.
    for (const AttendanceTableData& row : rows)
        marks.append({idOfLocal.value(row.studentLocalId, row.studentLocalId), row.status,
                      row.remarks.value_or(QString())});
    return marks;
}

QList<AttendanceRowModel> rows(const QList<StudentRemoteModel>& students,
                               const QList<StudentAttendanceItemModel>& marks) {
    // The hash points into `marks`, which must stay unchanged while it is used; a student without
    // a mark gives null.
    QHash<QString, const StudentAttendanceItemModel*> byStudent;
    for (const StudentAttendanceItemModel& mark : marks)
        byStudent.insert(mark.student, &mark);
    // With students A and B on the roll and a mark for A only, B starts without a status; with
    // marks only for students outside the list, both start as present.
    const bool taken = std::any_of(students.cbegin(), students.cend(), [&byStudent](const auto& student) {
        return byStudent.contains(student.id);
    });
    const QString unmarked = taken ? AttendanceStatus::none : AttendanceStatus::present;
    QList<AttendanceRowModel> lines;
    lines.reserve(students.size());
    for (const StudentRemoteModel& student : students) {
        const StudentAttendanceItemModel* mark = byStudent.value(student.id);
        const QString offRoll = classroll::offRollLabel(student.status);
        // A student off the roll starts unmarked on any day: only the teacher's mark counts or sends one.
        const QString status = mark                ? mark->status.toLower()
                               : offRoll.isEmpty() ? unmarked
                                                   : AttendanceStatus::none;
        // Filled by position, so the values must keep the order in which AttendanceRowModel
        // declares its fields.
        lines.append({student.id,
                      student.admissionNumber.isEmpty() ? student.studentNumber : student.admissionNumber,
                      student.fullName, status, mark ? mark->remarks : QString(), ListedNumber::of(student),
                      mark != nullptr, offRoll});
    }
    return lines;
}

} // namespace AttendanceRoster
