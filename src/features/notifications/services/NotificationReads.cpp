/*
 * Every read hands its ReadState a small function that takes the repository and a ReadToken and
 * asks for one answer; the state then holds what came back. The two feeds are started and awaited
 * as one call, while the unread count is read and forgotten by itself, so dropping the count
 * leaves the feeds as they are. Only the feeds pass notificationsFailureReason along to word their
 * failures.
 */
#include "features/notifications/services/NotificationReads.h"

#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"

namespace {
const QString kNotificationsService = QStringLiteral("The live notifications service");
} // namespace

NotificationReads::NotificationReads(NotificationsRemoteRepository* notifications, QObject* parent)
    : PageReads(parent)
    , m_repository(notifications)
    , m_announcements(addRead<QList<SchoolAnnouncementModel>>())
    , m_notifications(addRead<QList<InAppNotificationModel>>())
    , m_unreadCount(addRead<int>()) {}

QCoro::Task<bool> NotificationReads::read() {
    // Started together, awaited together.
    QCoro::Task<bool> announcementsRead =
        m_announcements->read(from(m_repository, kNotificationsService,
                                   [](NotificationsRemoteRepository& repository, ReadToken read) {
                                       return repository.fetchAnnouncements(std::move(read));
                                   }),
                              notificationsFailureReason);
    QCoro::Task<bool> notificationsRead =
        m_notifications->read(from(m_repository, kNotificationsService,
                                   [](NotificationsRemoteRepository& repository, ReadToken read) {
                                       return repository.fetchNotifications(std::move(read));
                                   }),
                              notificationsFailureReason);
    // Each result goes into its own variable before the two are combined. Awaiting inside the &&
    // would skip the second feed whenever the first gave false, and the caller would resume
    // without its outcome.
    const bool announcementsLanded = co_await std::move(announcementsRead);
    const bool notificationsLanded = co_await std::move(notificationsRead);
    co_return announcementsLanded&& notificationsLanded;
}

QCoro::Task<bool> NotificationReads::readUnreadCount() {
    QCoro::Task<bool> reading = m_unreadCount->read(from(
        m_repository, kNotificationsService, [](NotificationsRemoteRepository& repository, ReadToken read) {
            return repository.fetchUnreadCount(std::move(read));
        }));
    co_return co_await std::move(reading);
}

QString notificationsFailureReason(const ReadFailure& failure) {
    // The page's own words for a service it cannot reach; the other failures read as the library's.
    if (failure.kind == ReadFailureKind::NotReached)
        return QStringLiteral(
            "Unable to connect to live notifications service. Please verify network connection.");
    // NotReached has been answered above, so this takes every other kind and passes on the
    // service's name for use in the wording.
    return serviceFailureReason(failure, kNotificationsService);
}

void NotificationReads::forgetUnreadCount() {
    m_unreadCount->forget();
}
