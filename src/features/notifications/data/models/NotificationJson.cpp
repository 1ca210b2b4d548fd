/*
 * Reads a date field as text first, so a key that yields no text gives an empty optional without
 * parsing.
 */
#include "features/notifications/data/models/NotificationJson.h"

#include "core/utils/IsoDateTime.h"

namespace notificationjson {
std::optional<QDateTime> readDateTime(const JsonReader& reader, std::string_view key) {
    const std::optional<QString> text = reader.optionalText(key);
    return text ? readIsoDateTime(*text) : std::nullopt;
}
} // namespace notificationjson
