#include "features/attendance/presentation/AttendanceRegisterModel.h"

#include <utility>

AttendanceRegisterModel::AttendanceRegisterModel(QObject* parent)
    : QAbstractListModel(parent) {}

int AttendanceRegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant AttendanceRegisterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AttendanceRowModel& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case StudentNameRole:
        return row.studentName;
    case StatusRole:
        return row.status;
    case ListedNumberRole:
        return row.number.text;
    default:
        return {};
    }
}

QString AttendanceRegisterModel::numberTitle() const {
    QList<bool> isRoll;
    isRoll.reserve(m_rows.size());
    for (const AttendanceRowModel& row : m_rows)
        isRoll.append(row.number.isRoll);
    return listedNumberTitle(isRoll);
}

void AttendanceRegisterModel::setRows(QList<AttendanceRowModel> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_counts.clear();
    for (const AttendanceRowModel& row : m_rows)
        ++m_counts[row.status];
    endResetModel();
    emit countsChanged(AttendanceStatus::all());
}

void AttendanceRegisterModel::appendRows(const QList<AttendanceRowModel>& rows) {
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.append(rows);
    for (const AttendanceRowModel& row : rows)
        ++m_counts[row.status];
    endInsertRows();
    emit countsChanged(AttendanceStatus::all());
}

void AttendanceRegisterModel::setStatus(int row, const QString& status) {
    if (row < 0 || row >= m_rows.size() || m_rows[row].status == status)
        return;
    const QString before = std::exchange(m_rows[row].status, status);
    --m_counts[before];
    ++m_counts[status];
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {StatusRole});
    emit countsChanged({before, status});
}

void AttendanceRegisterModel::markAll(const QString& status) {
    QStringList touched{status};
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].status == status)
            continue;
        if (!touched.contains(m_rows[row].status))
            touched.append(m_rows[row].status);
        m_rows[row].status = status;
    }
    m_counts.clear();
    m_counts[status] = static_cast<int>(m_rows.size());
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {StatusRole});
    emit countsChanged(touched);
}
