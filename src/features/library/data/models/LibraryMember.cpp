/*
 * Turns one JSON record into a LibraryMember, with fallbacks for the name and a tolerant read of
 * the book limit.
 */
#include "features/library/data/models/LibraryMember.h"

#include "core/network/WireId.h"
#include "features/library/data/models/LibraryJson.h"

#include <algorithm>
#include <limits>

namespace {
// A JSON integer as it is; anything else through its text, as a decimal integer.
int maxBooksOf(const JsonReader& reader, int fallback) {
    if (!reader.has("max_books"))
        return fallback;
    const auto& value = reader.value("max_books");
    if (value.is_number_integer()) {
        // Clamped before the narrowing cast: 3000000000 becomes 2147483647 instead of a negative
        // limit.
        const qint64 number = JsonReader::truncateToInteger(value);
        return static_cast<int>(
            std::clamp<qint64>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    // toInt returns 0 on failure, so ok must decide: "5" gives 5, "many" the fallback. Text beyond
    // int's range also takes the fallback, where an integer would be clamped.
    bool ok = false;
    const int parsed = JsonReader::textForm(value).toInt(&ok, 10);
    return ok ? parsed : fallback;
}
} // namespace

LibraryMember LibraryMember::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader reader(json);
    LibraryMember member;
    member.id = wireId(json, "id").value_or(QString());
    member.memberNumber = reader.text("member_number");
    member.fullName = personName(reader, {"full_name", "member_name", "name"});
    // Trimming the joined parts drops the space left by a missing one, and leaves the name empty
    // when both are missing.
    if (member.fullName.isEmpty())
        member.fullName = (reader.text("first_name") + QLatin1Char(' ') + reader.text("last_name")).trimmed();
    member.membershipType = upperText(reader, "membership_type", member.membershipType);
    member.maxBooks = maxBooksOf(reader, member.maxBooks);
    member.status = upperText(reader, "status", member.status);
    return member;
}
