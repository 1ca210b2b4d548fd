#pragma once

#include "core/utils/JsonReader.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Field conversions shared by the notification records.
namespace notificationjson {
std::optional<QDateTime> readDateTime(const JsonReader& reader, std::string_view key);
} // namespace notificationjson
