/*
 * Grades a student's mark and checks its range. A row's grade is stored, not derived on reading,
 * so calculateGrade() has to run again after a change to the mark or the maximum.
 */
#include "features/examination/domain/models/ExamStudentRow.h"

#include <cmath>

QString gradeFor(std::optional<double> marks, double maxMarks) {
    if (!marks)
        return QStringLiteral("-");
    // 45 out of 50 gives 90 and so "A+". The bands are tested from the top down, so their order
    // matters.
    const double percentage = *marks / maxMarks * 100.0;
    if (percentage >= 90)
        return QStringLiteral("A+");
    if (percentage >= 80)
        return QStringLiteral("A");
    if (percentage >= 70)
        return QStringLiteral("B");
    if (percentage >= 60)
        return QStringLiteral("C");
    if (percentage >= 50)
        return QStringLiteral("D");
    return QStringLiteral("F");
}

QString wholeNumberText(double value) {
    return QString::number(std::round(value), 'f', 0);
}

void ExamStudentRow::calculateGrade() {
    // gradeFor() does not check the range itself, so an invalid mark is swapped for no mark here.
    grade = gradeFor(hasValidMark() ? marksObtained : std::nullopt, maxMarks);
}

bool ExamStudentRow::hasValidMark() const {
    // Written so that a NaN mark fails both comparisons and counts as out of range.
    return !marksObtained || (*marksObtained >= 0 && *marksObtained <= maxMarks);
}

std::optional<QString> ExamStudentRow::validationError() const {
    if (hasValidMark())
        return std::nullopt;
    return rangeMessage();
}

QString ExamStudentRow::rangeMessage() const {
    return QStringLiteral("Marks must be between 0 and ") + wholeNumberText(maxMarks);
}
