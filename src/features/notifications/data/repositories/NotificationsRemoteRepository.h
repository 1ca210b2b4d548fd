#pragma once

#include "features/notifications/data/models/InAppNotificationModel.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The signed-in user's notifications and the school's announcements. Stateless. Reads throw on any
// failure, so a failed read never looks like an empty list or no unread notifications. The
// mark/create operations never throw: every failure becomes their fallback value (none, false, 0);
// their send twins throw instead, for callers that must tell a refusal from an unreachable server.
class NotificationsRemoteRepository final {
public:
    explicit NotificationsRemoteRepository(DioClient& client);
    NotificationsRemoteRepository(const NotificationsRemoteRepository&) = delete;
    NotificationsRemoteRepository& operator=(const NotificationsRemoteRepository&) = delete;

    // Priority "NORMAL", "HIGH" or "URGENT"; target "ALL", "STUDENTS", "PARENTS" or "STAFF".
    QCoro::Task<std::optional<SchoolAnnouncementModel>>
    createAnnouncement(QString title, QString message, QString priority, QString targetType);
    // True only for an answer of exactly 200.
    QCoro::Task<bool> markNotificationAsRead(QString id);
    QCoro::Task<int> markAllNotificationsAsRead();

    QCoro::Task<QList<InAppNotificationModel>> fetchNotifications();
    QCoro::Task<QList<SchoolAnnouncementModel>> fetchAnnouncements();
    // The published announcement; a success without its record raises UnusableWriteAnswer. An
    // empty key lets the client make a fresh one.
    QCoro::Task<SchoolAnnouncementModel> sendAnnouncement(QString title, QString message, QString priority,
                                                          QString targetType, QString idempotencyKey = {});
    // Completes with the success status (200, 204, ...) the server answered.
    QCoro::Task<int> sendNotificationRead(QString id);
    QCoro::Task<int> sendAllNotificationsRead();
    QCoro::Task<int> fetchUnreadCount();

private:
    DioClient& m_client;
};
