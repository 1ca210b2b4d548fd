/*
 * Narrows a list of timetable entries to one weekday and serves the result as a flat, read-only
 * list for a row delegate. show() is the only way in: it filters into a fresh list and swaps that
 * in under a model reset. rowCount() and data() then answer from the kept copy, so a row number is
 * also the index into rows().
 */
#include "features/academics/presentation/timetable/TimetableDayModel.h"

#include "features/academics/presentation/timetable/TimetableRowTexts.h"
#include "ui/widgets/DirectoryRowDelegate.h"

TimetableDayModel::TimetableDayModel(QObject* parent)
    : QAbstractListModel(parent) {}

void TimetableDayModel::show(const QList<TimetableEntryModel>& entries, int dayNumber) {
    QList<TimetableEntryModel> rows;
    for (const TimetableEntryModel& entry : entries) {
        if (entry.dayOfWeek == dayNumber)
            rows.append(entry);
    }
    // The page shows the day again whenever any of its reads moves; the view is laid out again only
    // when the day's rows changed.
    if (rows == m_rows)
        return;
    // The swap must stay between begin and end, or an attached view keeps indexes into rows that
    // are gone.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TimetableDayModel::rowCount(const QModelIndex& parent) const {
    // A list has no tree below its rows, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TimetableDayModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TimetableEntryModel& entry = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case directoryrow::TitleRole:
        return entry.subjectName;
    case directoryrow::AvatarTextRole:
        // The badge gets the position counted from one: row 0 passes 1.
        return timetabletext::periodBadge(entry, index.row() + 1);
    case directoryrow::TitleBadgeRole:
        return timetabletext::timeLabel(entry);
    case directoryrow::SubtitleRole:
        return timetabletext::subtitle(entry);
    default:
        return {};
    }
}
