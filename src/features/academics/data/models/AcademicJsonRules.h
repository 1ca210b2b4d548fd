#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// How the academic records write their values back to JSON; their lenient reads are jsontext's.
namespace academicjson {

using Json = nlohmann::ordered_json;

// A value, or null when none.
Json optionalJson(const std::optional<QString>& value);
Json optionalJson(const std::optional<qint64>& value);
Json optionalJson(const std::optional<int>& value);
// ISO-8601 text, or null when none.
Json optionalJson(const std::optional<QDateTime>& value);

Json idArray(const QList<qint64>& ids);
Json objectArray(const QList<Json>& objects);

// A hash over JSON values, for records that keep objects as sent.
size_t hashJsonList(const QList<Json>& values, size_t seed);

} // namespace academicjson
