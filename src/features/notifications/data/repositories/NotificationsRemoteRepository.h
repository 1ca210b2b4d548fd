#pragma once

#include "features/notifications/data/models/InAppNotificationModel.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The signed-in user's notifications and the school's announcements. Stateless and never
// throwing: every failure becomes the operation's fallback value (empty list, none, false, 0).
class NotificationsRemoteRepository final {
public:
    explicit NotificationsRemoteRepository(DioClient& client);
    NotificationsRemoteRepository(const NotificationsRemoteRepository&) = delete;
    NotificationsRemoteRepository& operator=(const NotificationsRemoteRepository&) = delete;

    QCoro::Task<QList<InAppNotificationModel>> getNotifications();
    QCoro::Task<QList<SchoolAnnouncementModel>> getAnnouncements();
    // Priority "NORMAL", "HIGH" or "URGENT"; target "ALL", "STUDENTS", "PARENTS" or "STAFF".
    QCoro::Task<std::optional<SchoolAnnouncementModel>>
    createAnnouncement(QString title, QString message, QString priority, QString targetType);
    // True only for an answer of exactly 200.
    QCoro::Task<bool> markNotificationAsRead(QString id);
    QCoro::Task<int> markAllNotificationsAsRead();
    QCoro::Task<int> getUnreadCount();
    // As getUnreadCount, but a failed read throws instead of giving 0.
    QCoro::Task<int> fetchUnreadCount();

private:
    DioClient& m_client;
};
