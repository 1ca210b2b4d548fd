#pragma once

#include <nlohmann/json.hpp>
#include <optional>

// How many items wait for approval, by kind. The total is the backend's own figure, not a sum.
// A count the answer lacks or that cannot be read is unknown, never 0: the office would read it as
// nothing waiting.
struct ApprovalsSummaryModel {
    std::optional<int> pendingClasses;
    std::optional<int> pendingSections;
    std::optional<int> pendingBuildings;
    std::optional<int> pendingRooms;
    std::optional<int> pendingDepartments;
    std::optional<int> pendingClassChangeRequests;
    std::optional<int> totalPending;

    // Never fails: each count reads its long key, else its short one.
    static ApprovalsSummaryModel fromJson(const nlohmann::ordered_json& json);
    // Written under the short keys; an unknown count as null.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ApprovalsSummaryModel&) const = default;
};

size_t qHash(const ApprovalsSummaryModel& model, size_t seed = 0);
