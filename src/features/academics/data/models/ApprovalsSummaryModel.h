#pragma once

#include <nlohmann/json.hpp>

// How many items wait for approval, by kind. The total is the backend's own figure, not a sum.
// A default-built summary has every count 0.
struct ApprovalsSummaryModel {
    int pendingClasses = 0;
    int pendingSections = 0;
    int pendingBuildings = 0;
    int pendingRooms = 0;
    int pendingDepartments = 0;
    int pendingClassChangeRequests = 0;
    int totalPending = 0;

    // Never fails: each count reads its long key, else its short one, and is 0 when unreadable.
    static ApprovalsSummaryModel fromJson(const nlohmann::ordered_json& json);
    // Written under the short keys.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ApprovalsSummaryModel&) const = default;
};

size_t qHash(const ApprovalsSummaryModel& model, size_t seed = 0);
