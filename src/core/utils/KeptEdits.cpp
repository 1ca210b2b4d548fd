/*
 * Converts kept edits to a JSON object and back, refusing input without a usable kind, route or
 * edits.
 */
#include "core/utils/KeptEdits.h"

nlohmann::ordered_json KeptEdits::toJson() const {
    // Each inner pair starts with a string, so the library builds an object here, not an array of
    // arrays.
    return {{"kind", kind.toStdString()},
            {"route", route.toStdString()},
            {"summary", summary.toStdString()},
            {"edits", edits}};
}

std::optional<KeptEdits> KeptEdits::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto text = [&json](const char* key) -> std::optional<QString> {
        const auto found = json.find(key);
        if (found == json.end() || !found->is_string())
            return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    };
    const std::optional<QString> kind = text("kind");
    const std::optional<QString> route = text("route");
    const auto edits = json.find("edits");
    // An empty route passes but an absent one does not; the shape of the edits is left unchecked.
    if (!kind || kind->isEmpty() || !route || edits == json.end())
        return std::nullopt;
    return KeptEdits{*kind, *route, text("summary").value_or(QString()), *edits};
}
