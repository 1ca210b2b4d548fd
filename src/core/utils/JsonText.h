#pragma once

#include "core/utils/Money.h"

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

// Lenient reads of wire JSON for models that must never fail on a missing key or an unexpected
// kind of value. A missing key and a null value are both absent.
namespace jsontext {

using Json = nlohmann::ordered_json;

// A value in its ordinary text form: strings unchanged, 17 as "17", 2.5 as "2.5", true as "true",
// objects and lists as compact JSON.
QString textForm(const Json& value);

// The value under `key` when `object` is an object holding it with a non-null value, else nullptr.
const Json* find(const Json& object, std::string_view key);

// The text form of the value under `key`, absent when missing or null.
std::optional<QString> text(const Json& object, std::string_view key);

// True only for the JSON boolean true.
bool isTrue(const Json& object, std::string_view key);

// `key` holds an object.
const Json* findObject(const Json& object, std::string_view key);

// The amount under `key`, a number or a decimal text; zero when absent or unreadable ("n/a",
// "1,500.00").
Money amount(const Json& object, std::string_view key);

// A whole number under `key`: a JSON integer or a base-10 integer text. Reals (7.0) and other texts
// ("7.5") give none.
std::optional<qint64> integer(const Json& object, std::string_view key);

// The ISO-8601 date or date-time under `key` (a date alone is local midnight); `fallback` when the
// key is absent or its text is not a date.
QDateTime dateTimeOr(const Json& object, std::string_view key, const QDateTime& fallback);

} // namespace jsontext
