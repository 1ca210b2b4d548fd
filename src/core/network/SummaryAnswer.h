#pragma once

#include "core/utils/JsonReader.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string_view>

// A figures or summary answer (a report, counts, totals) is an object that carries at least one of
// the fields its reader knows. Any other answer the client could parse, such as
// {"detail": "Internal Server Error"} or a list, holds no figures: read field by field it would show
// zeros and an all-clear the server never gave, so its read fails with JsonFormatError instead.
namespace summaryanswer {

using Fields = std::initializer_list<std::string_view>;

void requireFields(simdjson::dom::element body, Fields fields, std::string_view what);
void requireFields(const nlohmann::ordered_json& body, Fields fields, std::string_view what);

} // namespace summaryanswer
