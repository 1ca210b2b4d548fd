#include "core/utils/JsonText.h"

#include "core/utils/JsonReader.h"

namespace jsontext {

QString textForm(const Json& value) {
    return JsonReader::textForm(value);
}

const Json* find(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> text(const Json& object, std::string_view key) {
    if (const Json* value = find(object, key))
        return textForm(*value);
    return std::nullopt;
}

bool isTrue(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

const Json* findObject(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    return value && value->is_object() ? value : nullptr;
}

} // namespace jsontext
