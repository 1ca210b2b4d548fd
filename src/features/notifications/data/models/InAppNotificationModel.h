#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One in-app notification addressed to the signed-in user.
struct InAppNotificationModel {
    QString id;
    QString title;
    QString message;
    std::optional<QString> referenceType;
    std::optional<QString> referenceId;
    QString priority = QStringLiteral("NORMAL");
    QString status = QStringLiteral("UNREAD");
    bool isRead = false;
    std::optional<QDateTime> readAt;
    std::optional<QString> actionUrl;
    std::optional<QDateTime> createdAt;

    // Throws JsonFormatError when a text or boolean key holds another type; an unreadable date
    // only leaves its field empty.
    static InAppNotificationModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    InAppNotificationModel copyWith(std::optional<bool> isRead,
                                    std::optional<QString> status = std::nullopt) const;

    bool operator==(const InAppNotificationModel&) const = default;
};
