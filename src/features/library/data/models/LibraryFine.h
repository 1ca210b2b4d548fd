#pragma once

#include "core/utils/Money.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// A fine assessed against a member.
struct LibraryFine {
    QString id;
    QString fineNumber;
    QString memberNumber;
    QString memberName; // "member_name", else "borrower_name"; empty when the answer names nobody
    QString fineType = QStringLiteral("OVERDUE"); // upper-cased
    Money payableAmount;
    QString status = QStringLiteral("PENDING"); // upper-cased
    std::optional<QString> reason;

    // Never fails: a missing, null or unreadable amount is zero.
    static LibraryFine fromJson(const nlohmann::ordered_json& json);

    // Only a pending fine can be paid or waived.
    bool isPending() const {
        return status == QLatin1String("PENDING") || status == QLatin1String("PARTIALLY_PAID");
    }
    bool operator==(const LibraryFine&) const = default;
};
