#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One row of the approvals queue, built by AcademicsRepository from the pending answer; it has no
// JSON form of its own. Kinds: "class", "section", "building", "room", "department",
// "change_request".
struct PendingApprovalItemModel {
    QString id;
    QString kind;
    QString title;
    QString subtitle;
    QString campusName;
    QString requestedByName;
    nlohmann::ordered_json raw = nlohmann::ordered_json::object();

    bool operator==(const PendingApprovalItemModel&) const = default;
};

size_t qHash(const PendingApprovalItemModel& model, size_t seed = 0);
