#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

// One entry of the platform-wide audit trail.
struct PlatformAuditItem {
    QString id;
    QString action = QStringLiteral("ACTION");
    QString module;
    QString userName = QStringLiteral("System Admin");
    QString userEmail;
    QString schoolName;
    QString objectRepr;
    QString createdAt; // the server's text, kept as sent

    static PlatformAuditItem fromJson(const nlohmann::ordered_json& json);

    // "Just now", "Recently", "N minutes ago", "H hours, M minutes ago" or "D days ago" (a
    // singular word for 1), measured from `now` (local time).
    QString timeAgoFormatted(const QDateTime& now = QDateTime::currentDateTime()) const;

    bool operator==(const PlatformAuditItem& other) const {
        return id == other.id && action == other.action && userName == other.userName &&
               createdAt == other.createdAt;
    }
};
