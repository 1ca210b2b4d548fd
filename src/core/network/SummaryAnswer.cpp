/*
 * Runs the same two checks on simdjson and nlohmann answers: the body must be an object, then the
 * first known field found ends the search. Both failures go through failWithout(), which puts
 * `what` before the reason.
 */
#include "core/network/SummaryAnswer.h"

#include "core/network/WireDocument.h"

#include <string>

namespace summaryanswer {

namespace {
[[noreturn]] void failWithout(std::string_view what, const char* missing) {
    throw JsonFormatError(std::string(what) + ": " + missing);
}
} // namespace

void requireFields(simdjson::dom::element body, Fields fields, std::string_view what) {
    if (!body.is_object())
        failWithout(what, "the answer is no object");
    // Only presence counts: {"total": null} passes for the field "total". An empty `fields` list
    // fails for every object.
    for (const std::string_view field : fields) {
        if (WireDocument::member(body, field))
            return;
    }
    failWithout(what, "the answer carries none of its fields");
}

void requireFields(const nlohmann::ordered_json& body, Fields fields, std::string_view what) {
    if (!body.is_object())
        failWithout(what, "the answer is no object");
    for (const std::string_view field : fields) {
        if (body.contains(std::string(field)))
            return;
    }
    failWithout(what, "the answer carries none of its fields");
}

} // namespace summaryanswer
