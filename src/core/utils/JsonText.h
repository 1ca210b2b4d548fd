#pragma once

#include "core/utils/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

// Lenient reads of wire JSON for models that must never fail on a missing key or an unexpected
// kind of value. A missing key and a null value are both absent. Also the value-or-null form in
// which models write optional fields back.
namespace jsontext {

using Json = nlohmann::ordered_json;

// A value in its ordinary text form: strings unchanged, 17 as "17", 2.5 as "2.5", true as "true",
// objects and lists as compact JSON.
QString textForm(const Json& value);

// The value under `key` when `object` is an object holding it with a non-null value, else nullptr.
const Json* find(const Json& object, std::string_view key);

// The text form of the value under `key`, absent when missing or null.
std::optional<QString> text(const Json& object, std::string_view key);

// The same read for texts that repeat from record to record; the parsed-answer form
// (wiretext::repeatedText) shares them, this one reads them as text does.
inline std::optional<QString> repeatedText(const Json& object, std::string_view key) {
    return text(object, key);
}

// The text form of the value under `key`; `fallback` when missing or null.
QString textOr(const Json& object, std::string_view key, const QString& fallback = {});

// `value` as a JSON string, or null when absent.
Json textOrNull(const std::optional<QString>& value);

// `value` as ISO-8601 text, or null when absent.
Json dateTimeOrNull(const std::optional<QDateTime>& value);

// True only for the JSON boolean true.
bool isTrue(const Json& object, std::string_view key);

// `key` holds an object.
const Json* findObject(const Json& object, std::string_view key);

// The amount under `key`, a number or a decimal text; zero when absent or unreadable ("n/a",
// "1,500.00").
Money amount(const Json& object, std::string_view key);

// A whole number under `key`: a JSON integer or a base-10 integer text. Reals (7.0) and other texts
// ("7.5") give none. This is the rule for integer ids.
std::optional<qint64> integer(const Json& object, std::string_view key);

// `first` when it is present and not null, else `second`: for fields the backend has sent under
// two names.
std::string_view either(const Json& object, std::string_view first, std::string_view second);

// A JSON number truncated toward zero (40.9 gives 40, saturating at the int range); anything else,
// a text included, gives `fallback`.
int numberOnly(const Json& object, std::string_view key, int fallback);

// A JSON number truncated toward zero, or any other value whose text form is a whole decimal
// number (sign and surrounding blanks allowed); none when absent or unreadable.
std::optional<int> numberOrText(const Json& object, std::string_view key);
int numberOrText(const Json& object, std::string_view key, int fallback);

// A JSON number, or any other value whose text form is a finite real number; `fallback` otherwise.
double real(const Json& object, std::string_view key, double fallback);

// False only for the JSON boolean false; absent, null, the text "false" and the rest give true.
bool isTrueUnlessFalse(const Json& object, std::string_view key);

// A clock time as "HH:mm": the text form cut to its first five characters ("08:30:00" gives
// "08:30", "8:30" stays); empty when absent.
QString time(const Json& object, std::string_view key);

// The ISO-8601 date-time under `key`; none when absent or not a date-time.
std::optional<QDateTime> dateTime(const Json& object, std::string_view key);

// The ids of an array: its integers, and the elements whose text form is a whole decimal number;
// nulls, reals and the rest are skipped. Empty when the value is not an array.
QList<qint64> idList(const Json& object, std::string_view key);

// The objects of an array, unchanged and in order; other elements are skipped. Empty when the
// value is not an array.
QList<Json> objectList(const Json& object, std::string_view key);

// The ISO-8601 date or date-time under `key` (a date alone is local midnight); `fallback` when the
// key is absent or its text is not a date.
QDateTime dateTimeOr(const Json& object, std::string_view key, const QDateTime& fallback);

} // namespace jsontext
