#pragma once

#include "core/network/ReadToken.h"
#include "features/notifications/data/models/InAppNotificationModel.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class DioClient;

// The signed-in user's notifications and the school's announcements. Stateless. Every operation
// throws on failure: a read that does not reach the server, is refused, or answers with something
// it cannot read (JsonFormatError) never looks like an empty list or no unread notifications, and
// a write tells a refusal from an unreachable server.
class NotificationsRemoteRepository final {
public:
    explicit NotificationsRemoteRepository(DioClient& client);
    NotificationsRemoteRepository(const NotificationsRemoteRepository&) = delete;
    NotificationsRemoteRepository& operator=(const NotificationsRemoteRepository&) = delete;

    // A bare list or an object's "results" list, whose every element is a record.
    QCoro::Task<QList<InAppNotificationModel>> fetchNotifications(ReadToken read = {});
    QCoro::Task<QList<SchoolAnnouncementModel>> fetchAnnouncements(ReadToken read = {});
    // The answer's "unread_count", a number not below zero (a fraction is cut off).
    QCoro::Task<int> fetchUnreadCount(ReadToken read = {});

    // Priority "NORMAL", "HIGH" or "URGENT"; target "ALL", "STUDENTS", "PARENTS" or "STAFF". The
    // published announcement; a success without its record raises UnusableWriteAnswer. An empty key
    // lets the client make a fresh one. Given its school, it leaves only while that school is signed in.
    QCoro::Task<SchoolAnnouncementModel> sendAnnouncement(QString title, QString message, QString priority,
                                                          QString targetType, QString idempotencyKey = {},
                                                          std::optional<QString> school = {});
    // Completes with the success status (200, 204, ...) the server answered.
    QCoro::Task<int> sendNotificationRead(QString id);
    // The answer's "updated_count"; 1 when the answer names none.
    QCoro::Task<int> sendAllNotificationsRead();

private:
    DioClient& m_client;
};
