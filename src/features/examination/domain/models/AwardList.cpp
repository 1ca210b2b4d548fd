/*
 * Turns a class's marks sheet into the data of a printed result card, using one subject line per
 * student where a card would normally list subjects. It also composes the file name and title from
 * the same heading.
 */
#include "features/examination/domain/models/AwardList.h"

#include "core/utils/DisplayText.h"

ExamResultCardPrintData AwardList::printData(const AwardListHeading& heading,
                                             const QList<ExamStudentRow>& rows, double maxMarks) {
    // With a maximum of 50 the pass mark is 20, so 20 passes and 19.5 fails. The `maxMarks`
    // argument counts for every line; the rows' own maximum is not read.
    const double passing = 0.4 * maxMarks;
    ExamResultCardPrintData data;
    data.schoolName = heading.schoolName;
    data.campusName = heading.campusName;
    data.examName = heading.examTitle;
    data.studentName = QStringLiteral("Class Award List (%1)").arg(display::counted(rows.size(), u"Student"));
    data.rollNumber = QStringLiteral("All");
    data.admissionNumber = QStringLiteral("—");
    data.className = heading.className;
    data.section = heading.sectionName;
    data.teacherComments =
        QStringLiteral("Official class award list for subject %1.").arg(heading.subjectName);
    data.subjects.reserve(rows.size());
    for (const ExamStudentRow& row : rows) {
        ExamSubjectResult line;
        // Both values go into one arg() call, so a "%2" inside a student's name is not taken for a
        // placeholder.
        line.subject = QStringLiteral("%1 (%2)").arg(row.studentName, row.rollNumber);
        line.maxMarks = maxMarks;
        line.passingMarks = passing;
        line.obtainedMarks = row.marksObtained.value_or(0);
        // Copied as it stands, so rows have to be graded before they get here.
        line.grade = row.grade;
        // Separates a missing mark from a real 0, since both print 0 as the obtained mark.
        if (!row.marksObtained)
            line.remarks = QStringLiteral("Not Entered");
        else
            line.remarks = *row.marksObtained >= passing ? QStringLiteral("Pass") : QStringLiteral("Fail");
        data.subjects.append(std::move(line));
    }
    return data;
}

QString AwardList::fileBaseName(const AwardListHeading& heading) {
    return QStringLiteral("AwardList_%1_%2_%3")
        .arg(heading.subjectName, heading.className, heading.sectionName);
}

QString AwardList::title(const AwardListHeading& heading) {
    return QStringLiteral("Award List — %1 — %2 (%3)")
        .arg(heading.subjectName, heading.className, heading.sectionName);
}
