#pragma once

#include <QString>
#include <optional>

// One student's line of a marks sheet. The page owns the rows of its sheet and lends them to the
// examination service, which grades them again before storing them.
struct ExamStudentRow {
    QString studentLocalId;
    QString studentName;
    QString rollNumber;
    double maxMarks = 100.0;
    std::optional<double> marksObtained;
    QString grade = QStringLiteral("-");

    // "-" without a mark and for a mark out of range (it has no grade until corrected); otherwise the
    // first band the percentage reaches: 90 "A+", 80 "A", 70 "B", 60 "C", 50 "D", else "F".
    void calculateGrade();

    // A mark that is absent or lies within 0 and maxMarks, both included. Not a number is invalid.
    bool hasValidMark() const;

    // The range message of an invalid mark ("Marks must be between 0 and 100"), else none.
    std::optional<QString> validationError() const;
    // That message whatever the mark, so the sheet can keep room for it.
    QString rangeMessage() const;
};

// The grade of `marks` out of `maxMarks` by the bands above.
QString gradeFor(std::optional<double> marks, double maxMarks);

// `value` written with no decimal places, rounded half away from zero ("100", "50").
QString wholeNumberText(double value);
