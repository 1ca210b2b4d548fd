/*
 * Turns notification and announcement models into the words and colours shown for them. The
 * functions keep no state; only notificationTime depends on something besides its argument, the
 * app clock.
 */
#include "features/notifications/presentation/NotificationTexts.h"

#include "core/utils/Clock.h"
#include "core/utils/DisplayText.h"

namespace NotificationTexts {

QColor priorityColor(const QString& priority) {
    const QString upper = priority.toUpper();
    if (upper == QLatin1String("URGENT"))
        return QColor(0xFFF44336);
    if (upper == QLatin1String("HIGH"))
        return QColor(0xFFFF8F00);
    if (upper == QLatin1String("ACADEMIC"))
        return QColor(0xFF0F62FE);
    return kPinnedBlue;
}

QString announcementDate(const SchoolAnnouncementModel& announcement) {
    const std::optional<QDateTime>& when =
        announcement.publishAt ? announcement.publishAt : announcement.createdAt;
    if (!when)
        return {};
    return display::day(*when);
}

QString notificationTime(const InAppNotificationModel& notification) {
    if (!notification.createdAt)
        return {};
    // Converted before the dates are compared, since the day may differ: 22:30Z is 00:30 on the
    // next day at UTC+2, and counts as that day.
    const QDateTime created = notification.createdAt->toLocalTime();
    const QString time = display::time(created);
    const QDate today = Clock::now().toLocalTime().date();
    if (created.date() == today)
        return time;
    if (created.date() == today.addDays(-1))
        return QStringLiteral("Yesterday ") + time;
    // Also reached by a creation date after today, which is neither of the two days above.
    return display::timestamp(created);
}

QString issuedBy(const SchoolAnnouncementModel& announcement) {
    QString text =
        QStringLiteral("Issued by: ") + announcement.createdByName.value_or(QStringLiteral("Administration"));
    // A missing or empty branch name adds nothing, so no separator is left hanging at the end.
    if (announcement.branchName && !announcement.branchName->isEmpty())
        text += QStringLiteral(" · ") + *announcement.branchName;
    return text;
}

} // namespace NotificationTexts
