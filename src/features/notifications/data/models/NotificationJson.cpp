#include "features/notifications/data/models/NotificationJson.h"

#include "core/utils/IsoDateTime.h"

namespace notificationjson {
std::optional<QDateTime> readDateTime(const JsonReader& reader, std::string_view key) {
    const std::optional<QString> text = reader.optionalText(key);
    return text ? readIsoDateTime(*text) : std::nullopt;
}

nlohmann::ordered_json optionalDateTime(const std::optional<QDateTime>& value) {
    return value ? nlohmann::ordered_json(formatIsoDateTime(*value).toStdString()) : nlohmann::ordered_json();
}
} // namespace notificationjson
