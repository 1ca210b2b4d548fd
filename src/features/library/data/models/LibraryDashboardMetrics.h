#pragma once

#include "core/utils/Money.h"

#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>

// The desk's six key figures. The default value is the zero metrics.
struct LibraryDashboardMetrics {
    qint64 totalCopies = 0;
    qint64 availableCopies = 0;
    qint64 issuedCopies = 0;
    qint64 overdueIssues = 0;
    qint64 activeMembers = 0;
    Money outstandingFines;

    // Counts are read only from JSON integers (a fraction or a text reads as 0). Never fails.
    static LibraryDashboardMetrics fromJson(const nlohmann::ordered_json& json);

    bool operator==(const LibraryDashboardMetrics&) const = default;
};
