#pragma once

#include "features/notifications/data/models/InAppNotificationModel.h"

#include <QAbstractListModel>
#include <QList>

// The user's notifications as list rows, with the unread count kept as rows change.
class NotificationListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationListModel)

public:
    enum Role { TitleRole = Qt::UserRole + 1, MessageRole, TimeRole, IsReadRole };

    explicit NotificationListModel(QObject* parent = nullptr);

    void setNotifications(QList<InAppNotificationModel> notifications);
    const QList<InAppNotificationModel>& notifications() const { return m_notifications; }
    const InAppNotificationModel& at(int row) const { return m_notifications.at(row); }
    int unreadCount() const { return m_unread; }

    // Sets the read state (and the matching status) of the first row with `id`; false when none.
    bool setRead(const QString& id, bool isRead);
    void setAllRead();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void unreadCountChanged(int count);

private:
    void recount();

    QList<InAppNotificationModel> m_notifications;
    int m_unread = 0;
};
