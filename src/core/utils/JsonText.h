#pragma once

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

} // namespace jsontext
