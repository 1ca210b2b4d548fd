#pragma once

#include "core/network/WireText.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

// An id under `key` as servers send it: a non-empty JSON text as it stands, or a JSON integer as
// its decimal text (9037 gives "9037"). Anything else is no id: absent, null, an empty text, a
// real, a truth value, a list or an object. The one reader for every id a write, a verification or
// a record takes from the wire, so an id compares equal however the server wrote it.
std::optional<QString> wireId(const nlohmann::ordered_json& object, std::string_view key);

// The same read on an object of a parsed answer, for records read in place.
std::optional<QString> wireId(const wiretext::WireObject& object, std::string_view key);
