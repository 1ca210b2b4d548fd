#pragma once

#include "core/utils/JsonReader.h"

#include <QList>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string_view>

// What a list answer is, read in one place for every list the client asks the server for: its
// records are the body itself when it is a JSON array, or the array an object holds under one of
// its list keys (the first of them that holds one; "results" unless the endpoint names others).
// Any other answer the client could parse (an object without such an array, such as
// {"detail": "Try again later."}, a list key holding null or an object, a text, a number, an empty
// body) carries no list: it is a malformed answer and its read fails with MalformedListAnswer,
// never "no records".
struct ApiResponse;

class MalformedListAnswer final : public JsonFormatError {
public:
    using JsonFormatError::JsonFormatError;
};

namespace listanswer {

using Keys = std::initializer_list<std::string_view>;

// The records of `body` read in place; they live as long as its document.
simdjson::dom::array records(simdjson::dom::element body, Keys keys = {"results"});
// The records of `body`, pointing into it.
const nlohmann::ordered_json& records(const nlohmann::ordered_json& body, Keys keys = {"results"});
// The records of `body`, moved out of it.
QList<nlohmann::ordered_json> takeRecords(nlohmann::ordered_json body, Keys keys = {"results"});
// The records of `response`. Only a 200 is the server's list: another success (a proxy's 203, a
// 204) holds none of it and fails as a malformed answer, whatever its body looks like.
nlohmann::ordered_json recordsOf(const ApiResponse& response, Keys keys = {"results"});

} // namespace listanswer
