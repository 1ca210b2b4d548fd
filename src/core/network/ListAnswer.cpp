/*
 * Finds the array of records in a parsed answer, for simdjson elements and for nlohmann bodies,
 * and throws MalformedListAnswer when there is none. The nlohmann functions share one lookup,
 * which returns a reference into the caller's body, so they differ only in what they do with it:
 * point into it, move the records out, or check the status first.
 */
#include "core/network/ListAnswer.h"

#include "core/network/ApiResponse.h"
#include "core/network/WireDocument.h"

#include <string>

namespace listanswer {

namespace {
[[noreturn]] void failWithout(Keys keys) {
    // Joins the quoted keys for the error text: the keys results and items give "results" or
    // "items".
    std::string named;
    for (const std::string_view key : keys)
        named += (named.empty() ? "\"" : " or \"") + std::string(key) + '"';
    throw MalformedListAnswer(
        "the answer holds no list: neither an array nor an object with an array under " + named);
}

// `Json` is const or not, as the caller holds the body.
template <typename Json> Json& recordsIn(Json& body, Keys keys) {
    if (body.is_array())
        return body;
    if (body.is_object()) {
        for (const std::string_view key : keys) {
            const auto found = body.find(std::string(key));
            if (found != body.end() && found->is_array())
                return *found;
        }
    }
    failWithout(keys);
}
} // namespace

simdjson::dom::array records(simdjson::dom::element body, Keys keys) {
    simdjson::dom::array list;
    // get() returns an error code, and success is zero, so the negated test means that `list` was
    // filled.
    if (!body.get_array().get(list))
        return list;
    if (body.is_object()) {
        for (const std::string_view key : keys) {
            const std::optional<simdjson::dom::element> found = WireDocument::member(body, key);
            if (found && !found->get_array().get(list))
                return list;
        }
    }
    failWithout(keys);
}

const nlohmann::ordered_json& records(const nlohmann::ordered_json& body, Keys keys) {
    return recordsIn(body, keys);
}

QList<nlohmann::ordered_json> takeRecords(nlohmann::ordered_json body, Keys keys) {
    // `list` refers into `body`, or is `body` itself, so the parameter must stay alive until the
    // loop has moved each record out.
    nlohmann::ordered_json& list = recordsIn(body, keys);
    QList<nlohmann::ordered_json> taken;
    taken.reserve(static_cast<qsizetype>(list.size()));
    for (nlohmann::ordered_json& record : list)
        taken.append(std::move(record));
    return taken;
}

nlohmann::ordered_json recordsOf(const ApiResponse& response, Keys keys) {
    if (response.statusCode != 200)
        throw MalformedListAnswer("the answer's status " + std::to_string(response.statusCode) +
                                  " holds no list");
    nlohmann::ordered_json body = response.json();
    // The lookup returns a reference, so without the move the whole array would be copied out of
    // `body`.
    return std::move(recordsIn(body, keys));
}

} // namespace listanswer
