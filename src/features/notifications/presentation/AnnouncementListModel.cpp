/*
 * Serves announcements to a view from a list held in memory. Replacing the list is a model reset,
 * adding one is a row insertion at the top, and data answers from the stored record or with a text
 * made by NotificationTexts.
 */
#include "features/notifications/presentation/AnnouncementListModel.h"

#include "features/notifications/presentation/NotificationTexts.h"

AnnouncementListModel::AnnouncementListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void AnnouncementListModel::setAnnouncements(QList<SchoolAnnouncementModel> announcements) {
    // The assignment must stay between the begin and end calls, or attached views would keep
    // indexes into the old list.
    beginResetModel();
    m_announcements = std::move(announcements);
    endResetModel();
}

void AnnouncementListModel::prepend(const SchoolAnnouncementModel& announcement) {
    // Announces row 0 alone, so views can keep their selection and scroll position, which a reset
    // would drop.
    beginInsertRows({}, 0, 0);
    m_announcements.prepend(announcement);
    endInsertRows();
}

int AnnouncementListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_announcements.size());
}

QVariant AnnouncementListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_announcements.size())
        return {};
    const SchoolAnnouncementModel& item = m_announcements.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case MessageRole:
        return item.message;
    case PriorityRole:
        return item.priority;
    case PinnedRole:
        return item.isPinned();
    case DateRole:
        return NotificationTexts::announcementDate(item);
    case IssuedByRole:
        return NotificationTexts::issuedBy(item);
    default:
        return {};
    }
}
