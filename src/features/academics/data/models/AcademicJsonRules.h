#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

// The lenient reads that the academic records share; none of them ever fails. A missing key and a
// null value are both absent.
namespace academicjson {

using Json = nlohmann::ordered_json;

// `first` when it is present and not null, else `second`.
std::string_view either(const Json& object, std::string_view first, std::string_view second);

QString text(const Json& object, std::string_view key, const QString& fallback);
std::optional<QString> optionalText(const Json& object, std::string_view key);
// A JSON number truncated toward zero; anything else, text included, gives `fallback`.
int numberOnly(const Json& object, std::string_view key, int fallback);
// A JSON integer unchanged, or a value whose text form is a whole decimal number; else none, so a
// real such as 7.0 gives none.
std::optional<qint64> integerId(const Json& object, std::string_view key);
// An ISO-8601 date-time; none when absent or unreadable.
std::optional<QDateTime> dateTime(const Json& object, std::string_view key);
// The integers of an array, with texts that hold whole numbers; nulls and the rest are skipped.
QList<qint64> idList(const Json& object, std::string_view key);
// The objects of an array, unchanged and in order.
QList<Json> objectList(const Json& object, std::string_view key);

Json optionalJson(const std::optional<QString>& value);
Json optionalJson(const std::optional<qint64>& value);
Json optionalJson(const std::optional<QDateTime>& value);

} // namespace academicjson
