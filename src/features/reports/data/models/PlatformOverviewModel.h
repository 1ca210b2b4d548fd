#pragma once

#include <QtGlobal>
#include <nlohmann/json.hpp>

// Platform-wide counters of the service operator's overview.
struct PlatformOverviewModel {
    qint64 totalSchools = 0;
    qint64 activeSchools = 0;
    qint64 dormantSchools = 0;
    qint64 inactiveSchools = 0;
    qint64 suspendedSchools = 0;
    qint64 supportTickets = 0;
    qint64 contactInquiries = 0;
    qint64 pendingApplications = 0;

    // Throws JsonFormatError on a value of the wrong type.
    static PlatformOverviewModel fromJson(const nlohmann::ordered_json& json);
    // Whether an answer holds the schools' counters (the schools' "total", or "total_schools"),
    // without which every figure it gives would be a 0 the server never said.
    static bool carriesSchoolCounters(const nlohmann::ordered_json& json);

    bool operator==(const PlatformOverviewModel& other) const {
        return totalSchools == other.totalSchools && activeSchools == other.activeSchools;
    }
};
