/*
 * Turns the register's changed marks into kept edits and back again. A selection is flattened to
 * named texts, which later rebuild it or tell whether the register shown is the same one, and the
 * marks return to the model through setStatus.
 */
#include "features/attendance/presentation/RegisterKeptEdits.h"

#include "features/attendance/presentation/AttendanceRegisterModel.h"

namespace {
// selectionOf and isFor look values up by these names, so a renamed key must change in all three.
QMap<QString, QString> listOf(const RegisterSelection& selection) {
    return {{QStringLiteral("school"), selection.school},
            {QStringLiteral("class_id"), selection.classId},
            {QStringLiteral("class_name"), selection.className},
            {QStringLiteral("section_id"), selection.sectionId},
            {QStringLiteral("section"), selection.section},
            {QStringLiteral("date"), selection.date.date().toString(Qt::ISODate)}};
}
} // namespace

namespace RegisterKeptEdits {

KeptEdits keep(const RegisterSelection& selection, const AttendanceRegisterModel& model,
               const QString& summary) {
    return KeptMarks{listOf(selection), model.changedMarks()}.keep(kind, summary);
}

RegisterSelection selectionOf(const KeptMarks& kept) {
    // The text holds the day alone, so the rebuilt selection starts at the beginning of that day
    // whatever time it had before.
    const QDate day = QDate::fromString(kept.listText(QStringLiteral("date")), Qt::ISODate);
    return {kept.listText(QStringLiteral("school")),     kept.listText(QStringLiteral("class_id")),
            kept.listText(QStringLiteral("class_name")), kept.listText(QStringLiteral("section_id")),
            kept.listText(QStringLiteral("section")),    day.startOfDay()};
}

bool isFor(const KeptMarks& kept, const RegisterSelection& shown) {
    // The class and section ids are kept but not compared; the names decide.
    return kept.isFor(listOf(shown), {QStringLiteral("school"), QStringLiteral("class_name"),
                                      QStringLiteral("section"), QStringLiteral("date")});
}

int putBack(const KeptMarks& kept, AttendanceRegisterModel& model) {
    QStringList students;
    // Built in row order, so a position in this list is also the model's row.
    for (const AttendanceRowModel& row : model.rows())
        students << row.student;
    return kept.putBack(students, [&model](int line, const QString& mark) { model.setStatus(line, mark); });
}

} // namespace RegisterKeptEdits
