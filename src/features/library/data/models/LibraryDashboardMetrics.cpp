/*
 * Reads the desk's figures from one JSON object, keeping a figure that cannot be read apart from a
 * real zero.
 */
#include "features/library/data/models/LibraryDashboardMetrics.h"

#include "features/library/data/models/LibraryJson.h"

namespace {
std::optional<qint64> countOf(const JsonReader& reader, std::string_view key) {
    const auto& value = reader.value(key);
    // The type is tested first because truncating would accept a fraction: 12 gives 12, while 12.0
    // and "12" give nullopt.
    if (!value.is_number_integer())
        return std::nullopt;
    return JsonReader::truncateToInteger(value);
}
} // namespace

LibraryDashboardMetrics LibraryDashboardMetrics::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader reader(json);
    LibraryDashboardMetrics metrics;
    metrics.totalCopies = countOf(reader, "total_copies");
    metrics.availableCopies = countOf(reader, "available_copies");
    metrics.issuedCopies = countOf(reader, "issued_copies");
    metrics.overdueIssues = countOf(reader, "overdue_issues");
    metrics.activeMembers = countOf(reader, "active_members");
    // Without the value_or of amountOf, an unreadable amount stays unknown instead of showing as
    // nothing owed.
    metrics.outstandingFines = Money::fromJson(reader.value("outstanding_fines"));
    return metrics;
}
