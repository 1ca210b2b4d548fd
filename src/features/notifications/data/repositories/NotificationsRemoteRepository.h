#pragma once

#include "features/notifications/data/models/InAppNotificationModel.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The signed-in user's notifications and the school's announcements. Stateless. The get/mark/create
// operations never throw: every failure becomes the operation's fallback value (empty list, none,
// false, 0). Their fetch/send twins throw instead, for callers that must tell a refusal or an
// unreachable server from an empty answer.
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

    QCoro::Task<QList<InAppNotificationModel>> fetchNotifications();
    QCoro::Task<QList<SchoolAnnouncementModel>> fetchAnnouncements();
    // The published announcement; a success without its record raises UnusableWriteAnswer. An
    // empty key lets the client make a fresh one.
    QCoro::Task<SchoolAnnouncementModel> sendAnnouncement(QString title, QString message, QString priority,
                                                          QString targetType, QString idempotencyKey = {});
    // Completes with the success status (200, 204, ...) the server answered.
    QCoro::Task<int> sendNotificationRead(QString id);
    QCoro::Task<int> sendAllNotificationsRead();
    // As getUnreadCount, but a failed read throws instead of giving 0.
    QCoro::Task<int> fetchUnreadCount();

private:
    DioClient& m_client;
};
