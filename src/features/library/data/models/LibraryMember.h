#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

// A borrower: a student or a staff member.
struct LibraryMember {
    QString id;
    QString memberNumber;
    QString fullName;                                   // empty when the answer names nobody
    QString membershipType = QStringLiteral("STUDENT"); // upper-cased
    int maxBooks = 3;                                   // shown only; the server enforces it
    QString status = QStringLiteral("ACTIVE");          // upper-cased

    // Never fails: a missing or null key keeps its default. The name is "full_name", else
    // "member_name", else "name", else "first_name" and "last_name".
    static LibraryMember fromJson(const nlohmann::ordered_json& json);

    bool isActive() const { return status == QLatin1String("ACTIVE"); }
    bool operator==(const LibraryMember&) const = default;
};
