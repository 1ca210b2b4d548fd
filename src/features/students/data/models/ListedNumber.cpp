/*
 * Picks the number a student is listed under and titles the column from the flags of those picks.
 */
#include "features/students/data/models/ListedNumber.h"

#include "features/students/data/models/StudentRemoteModels.h"

#include <algorithm>

ListedNumber ListedNumber::of(const StudentRemoteModel& student) {
    // Trimmed before the test, so a roll number of blanks counts as none.
    const QString roll = student.rollNumber.value_or(QString()).trimmed();
    if (!roll.isEmpty())
        return {roll, true};
    return {student.admissionNumber.isEmpty() ? student.studentNumber : student.admissionNumber, false};
}

QString listedNumberTitle(const QList<bool>& isRoll) {
    // Must come before the none_of test, which is true for an empty list as well.
    if (std::all_of(isRoll.begin(), isRoll.end(), [](bool roll) { return roll; }))
        return QStringLiteral("Roll No");
    if (std::none_of(isRoll.begin(), isRoll.end(), [](bool roll) { return roll; }))
        return QStringLiteral("Admission No");
    return QStringLiteral("Roll / Admission No");
}
