/*
 * Words the outcome of a saved marks sheet for the office, from its number of lines and its number
 * of marks. The sent, waiting, unchecked and refused texts speak of marks when there are some and
 * of a sheet without marks when `marked` is 0; the in-doubt and set-aside texts speak of the whole
 * sheet. marksIn() supplies the count of marks.
 */
#include "features/examination/services/SavedSheet.h"

#include "core/sync/SaveOutcome.h"
#include "core/utils/DisplayText.h"

#include <algorithm>

namespace {
QString studentCount(int count) {
    return display::counted(count, u"student");
}
} // namespace

QString SavedSheet::sentText() const {
    // With 30 lines and 28 marks the text counts 28 students; with 30 lines and no mark it counts
    // 30 and says that the sheet holds none.
    if (marked == 0)
        return QStringLiteral("The sheet of %1 was saved without marks and sent to the school's server.")
            .arg(studentCount(students));
    return QStringLiteral("Exam marks of %1 saved and sent to the school's server.")
        .arg(studentCount(marked));
}

QString SavedSheet::waitingText() const {
    if (marked == 0)
        return QStringLiteral("The sheet of %1 is saved on this computer without marks and will be sent when "
                              "the server is reachable.")
            .arg(studentCount(students));
    return QStringLiteral("Exam marks of %1 are saved on this computer and will be sent when the server is "
                          "reachable.")
        .arg(studentCount(marked));
}

QString SavedSheet::uncheckedText() const {
    // Only the opening depends on the marks; the ending is shared, so it must read on from both.
    const QString what =
        marked == 0 ? QStringLiteral("The sheet of %1 is saved on this computer without marks")
                          .arg(studentCount(students))
                    : QStringLiteral("Exam marks of %1 are saved on this computer").arg(studentCount(marked));
    return what + QStringLiteral(", but whether they were sent could not be read here. The Sync & Offline "
                                 "Center shows what became of them.");
}

QString SavedSheet::refusedText(const QString& reason) const {
    // Both values go into one arg() call, which fills the places in a single pass: a "%1" inside
    // the server's reason stays as it is, where chained calls could replace it.
    if (marked == 0)
        return QStringLiteral(
                   "The sheet of %1 is saved on this computer without marks, but the server refused "
                   "it: %2")
            .arg(studentCount(students), reason);
    return QStringLiteral("Exam marks of %1 are saved on this computer, but the server refused them: %2")
        .arg(studentCount(marked), reason);
}

QString SavedSheet::inDoubtText() const {
    // The count is of lines, not marks, since the doubt concerns the sheet as one write.
    return savewords::inDoubt(QStringLiteral("the sheet of %1").arg(studentCount(students)));
}

QString SavedSheet::setAsideText() const {
    return savewords::setAside(QStringLiteral("The sheet of %1").arg(studentCount(students)));
}

int marksIn(const QList<ExamStudentRow>& rows) {
    // A row counts when it has a mark, whatever its value: marks of 0, none and 45 give 2.
    return static_cast<int>(std::count_if(
        rows.cbegin(), rows.cend(), [](const ExamStudentRow& row) { return row.marksObtained.has_value(); }));
}
