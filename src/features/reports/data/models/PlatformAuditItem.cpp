/*
 * Reads one audit entry from JSON and words its age for display; the time stays as text and is
 * parsed only when the age is asked for.
 */
#include "features/reports/data/models/PlatformAuditItem.h"

#include "core/network/WireId.h"
#include "core/utils/DisplayText.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonReader.h"

PlatformAuditItem PlatformAuditItem::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader r(json);
    PlatformAuditItem item;
    item.id = wireId(json, "id").value_or(QString());
    item.action = r.text("action", item.action);
    item.module = r.text("module");
    // The email stands in for a missing name, so the default name remains only when neither key
    // gives one.
    item.userName = r.text(r.firstPresent("user_name", "user_email"), item.userName);
    item.userEmail = r.text("user_email");
    item.schoolName = r.text("school_name");
    item.objectRepr = r.text("object_repr");
    item.createdAt = r.text("created_at");
    return item;
}

QString PlatformAuditItem::timeAgoFormatted(const QDateTime& now) const {
    if (createdAt.isEmpty())
        return QStringLiteral("Just now");
    const std::optional<QDateTime> parsed = readIsoDateTime(createdAt);
    if (!parsed)
        return QStringLiteral("Recently");
    const qint64 seconds = parsed->toLocalTime().msecsTo(now) / 1000;
    const QString ago = QStringLiteral(" ago");
    // Also catches times later than `now`, whose difference is negative, as when the server's
    // clock runs ahead.
    if (seconds < 60)
        return display::counted(0, u"minute") + ago;
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return display::counted(minutes, u"minute") + ago;
    const qint64 hours = minutes / 60;
    // Whole units are cut, not rounded: 3900 seconds are 65 minutes, "1 hour, 5 minutes ago", and
    // 90000 seconds are 25 hours, "1 day ago".
    if (hours >= 24)
        return display::counted(hours / 24, u"day") + ago;
    return display::counted(hours, u"hour") + QStringLiteral(", ") +
           display::counted(minutes % 60, u"minute") + ago;
}
