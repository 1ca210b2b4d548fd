#pragma once

#include "core/network/PageReads.h"
#include "features/notifications/data/models/InAppNotificationModel.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QCoro/QCoroTask>
#include <QList>

class NotificationsRemoteRepository;

// The notifications reads, each in its own read state: the page's two feeds (the school's
// announcements and the user's own notifications, read together) and the bell's unread count.
// Without the notifications repository every read fails as this computer's failure, never as empty
// feeds or no unread notifications. A feed's failure is named for what happened
// (notificationsFailureReason).
class NotificationReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationReads)

public:
    explicit NotificationReads(NotificationsRemoteRepository* notifications, QObject* parent = nullptr);

    const ReadState<QList<SchoolAnnouncementModel>>* announcements() const { return m_announcements; }
    const ReadState<QList<InAppNotificationModel>>* notifications() const { return m_notifications; }
    const ReadState<int>* unreadCount() const { return m_unreadCount; }

    // Reads both feeds again; true when both answers landed (no newer read or forget overtook them).
    QCoro::Task<bool> read();
    // Reads the unread count again; true when its answer landed.
    QCoro::Task<bool> readUnreadCount();
    // The unread count is no longer known (another school signed in); an answer on its way is dropped.
    void forgetUnreadCount();

private:
    NotificationsRemoteRepository* m_repository;
    ReadState<QList<SchoolAnnouncementModel>>* m_announcements;
    ReadState<QList<InAppNotificationModel>>* m_notifications;
    ReadState<int>* m_unreadCount;
};

// What the page says when a feed could not be read: the service was not reached, answered with an
// error, gave an answer that could not be read, or is missing on this computer.
QString notificationsFailureReason(const ReadFailure& failure);
