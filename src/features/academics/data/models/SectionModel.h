#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A section of a class.
struct SectionModel {
    QString id;
    QString name;
    QString code;
    std::optional<qint64> branch;
    QString branchName;
    QString room = QStringLiteral("Room TBD");
    QString classTeacher = QStringLiteral("Unassigned");
    int capacity = 35;
    QString approvalStatus = QStringLiteral("APPROVED");
    std::optional<QString> requestedByName;
    std::optional<QString> approvedByName;
    std::optional<QString> rejectionReason;

    // Never fails: a missing, null or ill-typed key takes its default.
    static SectionModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const SectionModel&) const = default;
};

size_t qHash(const SectionModel& section, size_t seed = 0);
