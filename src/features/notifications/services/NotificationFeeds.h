#pragma once

#include "core/network/ReadState.h"
#include "features/notifications/data/models/InAppNotificationModel.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

// The notifications page's two feeds, each in its own read state: the school's announcements and
// the user's own notifications. Both are read together, with the repository looked up at each
// read; without one registered there is nothing to read and both feeds read as empty. A failure is
// named for what happened (notificationsFailureReason).
class NotificationFeeds final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationFeeds)
public:
    explicit NotificationFeeds(QObject* parent = nullptr);

    ReadState<QList<SchoolAnnouncementModel>>* announcements() const { return m_announcements; }
    ReadState<QList<InAppNotificationModel>>* notifications() const { return m_notifications; }

    // Reads both feeds again; true when both answers landed (no newer read or forget overtook them).
    QCoro::Task<bool> read();

private:
    ReadState<QList<SchoolAnnouncementModel>>* m_announcements;
    ReadState<QList<InAppNotificationModel>>* m_notifications;
};

// What the page says when a feed could not be read: the service was not reached, answered with an
// error, or gave an answer that could not be read.
QString notificationsFailureReason(const ReadFailure& failure);
