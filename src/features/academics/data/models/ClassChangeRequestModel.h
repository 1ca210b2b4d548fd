#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A branch administrator's request to change an approved class.
struct ClassChangeRequestModel {
    QString id;
    QString academicClass;
    QString academicClassName;
    std::optional<qint64> branch;
    QString branchName;
    QString schoolName; // the tenant school the request comes from, as the platform's list names it
    QString requestedByName;
    QString message;
    std::optional<QString> proposedName;
    std::optional<QString> proposedCode;
    std::optional<int> proposedSequence;
    QString status = QStringLiteral("PENDING");
    std::optional<QString> reviewedByName;
    std::optional<QDateTime> reviewedAt;
    std::optional<QString> reviewNotes;
    std::optional<QDateTime> createdAt;

    // Never fails: a missing, null or ill-typed key takes its default.
    static ClassChangeRequestModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const ClassChangeRequestModel&) const = default;
};

size_t qHash(const ClassChangeRequestModel& model, size_t seed = 0);
