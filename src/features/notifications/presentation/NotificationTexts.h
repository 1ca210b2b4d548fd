#pragma once

#include "features/notifications/data/models/InAppNotificationModel.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QColor>
#include <QString>

// How the notifications page words and colours its rows. Times from the server ("Z" or an
// offset) are shown in the user's local time.
namespace NotificationTexts {

// The colour of a priority, compared in upper case: urgent red, high amber, academic and any other
// blue.
QColor priorityColor(const QString& priority);
// The card's day, in the application's form for a day: when it was published, else created;
// empty with neither.
QString announcementDate(const SchoolAnnouncementModel& announcement);
// When the notification was created, in local time: "HH:mm" today, "Yesterday HH:mm", else the
// application's timestamp; empty without a time. Today is the app clock's.
QString notificationTime(const InAppNotificationModel& notification);
// "Issued by: " and the author (or "Administration"), then " · " and the campus when named.
QString issuedBy(const SchoolAnnouncementModel& announcement);

inline const QColor kPinnedBlue{0xFF2563EB};

} // namespace NotificationTexts
