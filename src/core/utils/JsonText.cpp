#include "core/utils/JsonText.h"

#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonReader.h"

#include <limits>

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

Money amount(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    return value ? Money::fromJson(*value).value_or(Money()) : Money();
}

std::optional<qint64> integer(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer()) {
        if (value->is_number_unsigned() &&
            value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value->get<qint64>();
    }
    if (!value->is_string())
        return std::nullopt;
    bool ok = false;
    const qint64 parsed = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

QDateTime dateTimeOr(const Json& object, std::string_view key, const QDateTime& fallback) {
    const std::optional<QString> value = text(object, key);
    if (!value)
        return fallback;
    return readIsoDateTime(*value).value_or(fallback);
}

} // namespace jsontext
