/*
 * Answers each role of a class-subject row with a finished value or text, so the delegate formats
 * nothing itself. The base class holds the rows and tracks which of them have a write running.
 */
#include "features/academics/presentation/classes/ClassSubjectRowsModel.h"

namespace {
// Marks are shown whole, any fraction dropped (33.5 shows 33).
QString whole(double marks) {
    return QString::number(static_cast<qint64>(marks));
}
} // namespace

ClassSubjectRowsModel::ClassSubjectRowsModel(QObject* parent)
    : BusyRowsModel(BusyRole, parent) {}

// Takes the list by value and moves it on, so a caller handing over a temporary pays for no copy.
void ClassSubjectRowsModel::setClassSubjects(QList<ClassSubjectModel> classSubjects) {
    resetRows(std::move(classSubjects));
}

QVariant ClassSubjectRowsModel::data(const QModelIndex& index, int role) const {
    const ClassSubjectModel* subject = rowAt(index);
    // An index that leads to no row yields an invalid variant.
    if (!subject)
        return {};
    const ClassSubjectModel& row = *subject;
    // A missing name and an empty one both count as unassigned. FacultyRole and AssignedRole share
    // this result, so text and colour agree.
    const bool assigned = row.teacherName && !row.teacherName->isEmpty();
    switch (role) {
    case Qt::DisplayRole:
        return row.subjectName;
    case IdRole:
        return row.id;
    case CodeRole:
        return row.subjectCode;
    case CompulsoryRole:
        return row.isCompulsory;
    case FacultyRole:
        return QStringLiteral("Faculty: ") + (assigned ? *row.teacherName : QStringLiteral("Unassigned"));
    case AssignedRole:
        return assigned;
    case MarksRole:
        return QStringLiteral("Max: ") + whole(row.maxMarks) + QStringLiteral(" / Pass: ") +
               whole(row.passMarks);
    case ScopeRole:
        return row.isSchoolWide ? QStringLiteral("School-Wide") : QStringLiteral("Campus Specific");
    case ScopeGlyphRole:
        return row.isSchoolWide ? QStringLiteral("public") : QStringLiteral("account_balance");
    case BusyRole:
        return isBusy(row);
    default:
        return {};
    }
}
