/*
 * Holds the lines of the register beside two derived records: the mark last saved for a line,
 * matched by row position, and a running count for a status. Reads come in through showLines or
 * setRows, and marks through setStatus or markAll. discardChanges copies the saved marks over the
 * shown ones, while keepAsSaved moves the saved marks forward. The counts are brought up to date
 * before countsChanged goes out, so a slot that asks for a count gets the new figure.
 */
#include "features/attendance/presentation/AttendanceRegisterModel.h"

#include <utility>

AttendanceRegisterModel::AttendanceRegisterModel(QObject* parent)
    : QAbstractListModel(parent) {}

int AttendanceRegisterModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a line, and a line has no children.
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
    case OffRollRole:
        return row.offRollLabel;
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
    // Both records are rebuilt from the new lines, so m_saved keeps one entry per row. A missing
    // status starts at 0 in m_counts.
    m_counts.clear();
    m_saved.clear();
    m_taken = false;
    for (const AttendanceRowModel& row : m_rows) {
        ++m_counts[row.status];
        m_saved.append(row.status);
        m_taken = m_taken || row.marked;
    }
    m_changedLines = 0;
    m_markedHere = false;
    endResetModel();
    emit countsChanged(AttendanceStatus::all());
}

void AttendanceRegisterModel::showLines(const QList<AttendanceRowModel>& lines) {
    const qsizetype shown = m_rows.size();
    // With 30 lines shown and 50 read, the first 30 are compared and the last 20 appended. An
    // empty model or a shorter read goes to setRows.
    bool extends = shown > 0 && lines.size() >= shown;
    // The read is compared with m_saved, not with the status shown, so a mark keyed since the last
    // read does not count as a difference and survives the append.
    for (qsizetype row = 0; extends && row < shown; ++row)
        extends = lines[row].student == m_rows[row].student && lines[row].status == m_saved[row] &&
                  lines[row].marked == m_rows[row].marked;
    if (!extends)
        return setRows(lines);
    const QList<AttendanceRowModel> rows = lines.mid(shown);
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // The last row is inclusive: 20 lines added after 30 are announced as rows 30 to 49.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.append(rows);
    for (const AttendanceRowModel& row : rows) {
        ++m_counts[row.status];
        m_saved.append(row.status);
        m_taken = m_taken || row.marked;
    }
    endInsertRows();
    emit countsChanged(AttendanceStatus::all());
}

void AttendanceRegisterModel::setStatus(int row, const QString& status) {
    if (row < 0 || row >= m_rows.size())
        return;
    // The first mark turns the default lines into the teacher's register, figures and all.
    const bool firstMark = !std::exchange(m_markedHere, true);
    // Keying the mark a line already shows still counts as the first mark, although no count or
    // changed line moves.
    if (m_rows[row].status == status) {
        if (firstMark)
            emit countsChanged(AttendanceStatus::all());
        return;
    }
    const QString before = std::exchange(m_rows[row].status, status);
    // Follows one line without a scan. If present was saved, present to absent adds 1, absent to
    // late adds 1 - 1 = 0, and late back to present takes 1 away.
    m_changedLines += (status != m_saved[row] ? 1 : 0) - (before != m_saved[row] ? 1 : 0);
    --m_counts[before];
    ++m_counts[status];
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {StatusRole});
    emit countsChanged(firstMark ? AttendanceStatus::all() : QStringList{before, status});
}

void AttendanceRegisterModel::markAll(const QString& status) {
    QStringList touched = std::exchange(m_markedHere, true) ? QStringList{status} : AttendanceStatus::all();
    for (AttendanceRowModel& row : m_rows) {
        // Lines outside the count are passed over, so their status and the counts stay as they
        // were.
        if (row.status == status || !row.isCounted())
            continue;
        if (!touched.contains(row.status))
            touched.append(row.status);
        // The counts move while row.status still holds the old mark.
        --m_counts[row.status];
        ++m_counts[status];
        row.status = status;
    }
    countChanges();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {StatusRole});
    emit countsChanged(touched);
}

void AttendanceRegisterModel::discardChanges() {
    // The counts are rebuilt from m_saved. m_taken stays, since dropping unsaved marks does not
    // alter whether the day has a record.
    m_counts.clear();
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        m_rows[row].status = m_saved[row];
        ++m_counts[m_saved[row]];
    }
    m_changedLines = 0;
    m_markedHere = false;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {StatusRole});
    emit countsChanged(AttendanceStatus::all());
}

void AttendanceRegisterModel::keepAsSaved(const QList<AttendanceRowModel>& saved) {
    if (saved.size() != m_rows.size() || saved.isEmpty())
        return;
    // The student order is checked in full before m_saved is written, so a mismatch on a late line
    // cannot leave it half updated.
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (saved[row].student != m_rows[row].student)
            return;
    }
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_saved[row] = saved[row].status;
    m_taken = true;
    // If absent was sent and the line has since become late, m_saved takes absent and the line
    // still counts as changed.
    countChanges();
    emit countsChanged(AttendanceStatus::all());
}

QHash<QString, QString> AttendanceRegisterModel::changedMarks() const {
    QHash<QString, QString> changed;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].status != m_saved[row])
            changed.insert(m_rows[row].student, m_rows[row].status);
    }
    return changed;
}

void AttendanceRegisterModel::countChanges() {
    m_changedLines = 0;
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_changedLines += m_rows[row].status != m_saved[row] ? 1 : 0;
}
