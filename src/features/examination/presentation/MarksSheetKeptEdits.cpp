/*
 * Turns unsaved typing on a marks sheet into a keepable record and back. keep stores what
 * identifies the sheet, the maximum as typed and the changed marks by student. Later sheetOf names
 * the sheet to open, isFor checks that the one shown is it, and putBack types the marks in through
 * setMarkText, so they are graded again.
 */
#include "features/examination/presentation/MarksSheetKeptEdits.h"

#include "features/examination/presentation/MarksSheetModel.h"

namespace {
// The maximum is left out on purpose of matching: a sheet with another maximum is still the same
// sheet.
const QStringList kSheetKeys{QStringLiteral("school"), QStringLiteral("exam"), QStringLiteral("class"),
                             QStringLiteral("section"), QStringLiteral("subject")};

QMap<QString, QString> listOf(const ExamMarksSheet& sheet) {
    return {{QStringLiteral("school"), sheet.tenantId},
            {QStringLiteral("exam"), sheet.examTitle},
            {QStringLiteral("class"), sheet.className},
            {QStringLiteral("section"), sheet.sectionName},
            {QStringLiteral("subject"), sheet.subjectName}};
}
} // namespace

namespace MarksSheetKeptEdits {

KeptEdits keep(const ExamMarksSheet& sheet, const QString& maxMarks, const MarksSheetModel& model,
               const QString& summary) {
    KeptMarks kept{listOf(sheet), {}};
    kept.list.insert(QStringLiteral("max_marks"), maxMarks);
    for (const MarksSheetModel::Line& line : model.lines()) {
        // The same test as the model's hasChanges. A saved 45 that was cleared differs too, and is
        // kept as empty text.
        if (line.text.trimmed() != line.savedText.trimmed())
            kept.marks.insert(line.row.studentLocalId, line.text);
    }
    return kept.keep(kind, summary);
}

ExamMarksSheet sheetOf(const KeptMarks& kept) {
    ExamMarksSheet sheet;
    sheet.tenantId = kept.listText(QStringLiteral("school"));
    sheet.examTitle = kept.listText(QStringLiteral("exam"));
    sheet.className = kept.listText(QStringLiteral("class"));
    sheet.sectionName = kept.listText(QStringLiteral("section"));
    sheet.subjectName = kept.listText(QStringLiteral("subject"));
    return sheet;
}

QString maxMarksOf(const KeptMarks& kept) {
    return kept.listText(QStringLiteral("max_marks"));
}

bool isFor(const KeptMarks& kept, const ExamMarksSheet& shown) {
    return kept.isFor(listOf(shown), kSheetKeys);
}

int putBack(const KeptMarks& kept, MarksSheetModel& model) {
    // Built in line order, so a position in this list is the line number that setMarkText takes,
    // whatever the search hides.
    QStringList students;
    for (const MarksSheetModel::Line& line : model.lines())
        students << line.row.studentLocalId;
    return kept.putBack(students, [&model](int line, const QString& mark) { model.setMarkText(line, mark); });
}

} // namespace MarksSheetKeptEdits
