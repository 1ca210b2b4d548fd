/*
 * Holds the notification rows and a running unread count, and announces changes to both. A new
 * list resets the model, while read marks replace items in place and send dataChanged. A single
 * mark adjusts the count by one; a bulk change counts the rows again.
 */
#include "features/notifications/presentation/NotificationListModel.h"

#include "features/notifications/presentation/NotificationTexts.h"

#include <algorithm>

namespace {
QString statusFor(bool isRead) {
    return isRead ? QStringLiteral("READ") : QStringLiteral("UNREAD");
}
} // namespace

NotificationListModel::NotificationListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void NotificationListModel::setNotifications(QList<InAppNotificationModel> notifications) {
    beginResetModel();
    m_notifications = std::move(notifications);
    endResetModel();
    // Runs after endResetModel, so that listeners to unreadCountChanged find the new rows already
    // in place. The signal goes out even when the number is the same.
    recount();
}

bool NotificationListModel::setRead(const QString& id, bool isRead) {
    const auto found = std::find_if(m_notifications.begin(), m_notifications.end(),
                                    [&id](const InAppNotificationModel& item) { return item.id == id; });
    if (found == m_notifications.end())
        return false;
    // The guard keeps the count right when a mark is repeated: with 3 unread, marking one read
    // gives 2, and marking it again leaves 2.
    if (found->isRead != isRead) {
        *found = found->copyWith(isRead, statusFor(isRead));
        m_unread += isRead ? -1 : 1;
        emit unreadCountChanged(m_unread);
    }
    const QModelIndex changed = index(int(found - m_notifications.begin()));
    emit dataChanged(changed, changed);
    return true;
}

void NotificationListModel::setAllRead() {
    for (InAppNotificationModel& item : m_notifications)
        item = item.copyWith(true, statusFor(true));
    // An empty list has no last row: size - 1 would be -1, which gives an invalid index.
    if (!m_notifications.isEmpty())
        emit dataChanged(index(0), index(int(m_notifications.size()) - 1));
    recount();
}

void NotificationListModel::recount() {
    const int unread = int(std::count_if(m_notifications.cbegin(), m_notifications.cend(),
                                         [](const InAppNotificationModel& item) { return !item.isRead; }));
    m_unread = unread;
    emit unreadCountChanged(m_unread);
}

int NotificationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_notifications.size());
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_notifications.size())
        return {};
    const InAppNotificationModel& item = m_notifications.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case MessageRole:
        return item.message;
    // Worded on each request rather than stored, so a repaint after midnight can turn "HH:mm" into
    // "Yesterday HH:mm".
    case TimeRole:
        return NotificationTexts::notificationTime(item);
    case IsReadRole:
        return item.isRead;
    case Qt::ToolTipRole:
        // Names what a click would do, not the present state.
        return item.isRead ? QStringLiteral("Mark as Unread") : QStringLiteral("Mark as Read");
    default:
        return {};
    }
}
