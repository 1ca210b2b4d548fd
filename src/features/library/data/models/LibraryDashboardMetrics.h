#pragma once

#include "core/utils/Money.h"

#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The desk's six key figures, each unknown until an answer carries it. The default value knows none.
struct LibraryDashboardMetrics {
    std::optional<qint64> totalCopies;
    std::optional<qint64> availableCopies;
    std::optional<qint64> issuedCopies;
    std::optional<qint64> overdueIssues;
    std::optional<qint64> activeMembers;
    std::optional<Money> outstandingFines;

    // Counts are read only from JSON integers: a missing count, a fraction or a text stays unknown,
    // as does an amount that is not one. Never fails.
    static LibraryDashboardMetrics fromJson(const nlohmann::ordered_json& json);

    bool operator==(const LibraryDashboardMetrics&) const = default;
};
