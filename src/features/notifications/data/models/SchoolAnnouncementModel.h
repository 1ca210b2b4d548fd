/*
 * Holds one announcement as plain values, with the defaults that fromJson falls back on, and
 * derives from the priority alone whether it is pinned.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One announcement of the school or of one of its campuses.
struct SchoolAnnouncementModel {
    QString id;
    std::optional<QString> school;
    std::optional<QString> branch;
    std::optional<QString> branchName;
    QString title;
    QString message;
    QString targetType = QStringLiteral("ALL");
    QString priority = QStringLiteral("NORMAL");
    std::optional<QDateTime> publishAt;
    std::optional<QDateTime> expiresAt;
    // Off by default, unlike isActive and sendInApp, so a record that does not mention publishing
    // is taken as unpublished.
    bool isPublished = false;
    bool isActive = true;
    bool sendInApp = true;
    bool sendEmail = false;
    bool sendSms = false;
    bool sendPush = false;
    std::optional<QString> createdByName;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static SchoolAnnouncementModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // Exactly "URGENT" or "HIGH", letter case included.
    bool isPinned() const { return priority == QLatin1String("URGENT") || priority == QLatin1String("HIGH"); }

    // Compares all fields, so two readings of one announcement that differ only in updatedAt are
    // unequal.
    bool operator==(const SchoolAnnouncementModel&) const = default;
};
