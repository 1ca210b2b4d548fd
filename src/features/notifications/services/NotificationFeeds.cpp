/*
 * Reads announcements and notifications side by side into two ReadState objects owned by this one.
 * Each keeps its own value and failure, so one feed can fail while the other fills. A single call
 * to read covers both and reports whether both landed.
 */
#include "features/notifications/services/NotificationFeeds.h"

#include "core/di/ServiceLocator.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"

namespace {

// Stands in for a fetch when no repository is registered: the read then completes with an empty
// list instead of failing.
template <typename Model> QCoro::Task<QList<Model>> noRows() {
    co_return QList<Model>();
}

} // namespace

NotificationFeeds::NotificationFeeds(QObject* parent)
    : QObject(parent)
    , m_announcements(new ReadState<QList<SchoolAnnouncementModel>>(this))
    , m_notifications(new ReadState<QList<InAppNotificationModel>>(this)) {}

QCoro::Task<bool> NotificationFeeds::read() {
    ServiceLocator& locator = ServiceLocator::instance();
    // Looked up once for both feeds. The lambdas capture the pointer by value, so they do not
    // depend on this function's locals.
    NotificationsRemoteRepository* repository = locator.isRegistered<NotificationsRemoteRepository>()
                                                    ? &locator.get<NotificationsRemoteRepository>()
                                                    : nullptr;
    // Started together, awaited together.
    QCoro::Task<bool> announcementsRead = m_announcements->read(
        [repository] {
            return repository ? repository->fetchAnnouncements() : noRows<SchoolAnnouncementModel>();
        },
        notificationsFailureReason);
    QCoro::Task<bool> notificationsRead = m_notifications->read(
        [repository] {
            return repository ? repository->fetchNotifications() : noRows<InAppNotificationModel>();
        },
        notificationsFailureReason);
    // Each result is awaited into its own variable. Joining the awaits with && would skip the
    // second when the first is false, and return while the notifications are still being read.
    const bool announcementsLanded = co_await std::move(announcementsRead);
    const bool notificationsLanded = co_await std::move(notificationsRead);
    co_return announcementsLanded&& notificationsLanded;
}

QString notificationsFailureReason(const ReadFailure& failure) {
    // The page's own words for a service it cannot reach; the other failures read as the library's.
    if (failure.kind == ReadFailureKind::NotReached)
        return QStringLiteral(
            "Unable to connect to live notifications service. Please verify network connection.");
    return serviceFailureReason(failure, QStringLiteral("The live notifications service"));
}
