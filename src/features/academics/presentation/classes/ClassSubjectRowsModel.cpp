#include "features/academics/presentation/classes/ClassSubjectRowsModel.h"

namespace {
// Marks are shown whole, any fraction dropped (33.5 shows 33).
QString whole(double marks) {
    return QString::number(static_cast<qint64>(marks));
}
} // namespace

ClassSubjectRowsModel::ClassSubjectRowsModel(QObject* parent)
    : QAbstractListModel(parent) {}

void ClassSubjectRowsModel::setClassSubjects(QList<ClassSubjectModel> classSubjects) {
    beginResetModel();
    m_rows = std::move(classSubjects);
    endResetModel();
}

void ClassSubjectRowsModel::setBusy(const QString& id, bool busy) {
    if (busy == m_busy.contains(id))
        return;
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id)
            emit dataChanged(index(row), index(row), {BusyRole});
    }
}

int ClassSubjectRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ClassSubjectRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ClassSubjectModel& row = m_rows.at(index.row());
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
        return row.isSchoolWide ? QStringLiteral("🌐 School-Wide") : QStringLiteral("🏛 Campus Specific");
    case BusyRole:
        return m_busy.contains(row.id);
    default:
        return {};
    }
}
