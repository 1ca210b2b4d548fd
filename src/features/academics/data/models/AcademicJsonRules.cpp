#include "features/academics/data/models/AcademicJsonRules.h"

#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"

namespace academicjson {

namespace {
std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    bool ok = false;
    const qint64 parsed = JsonReader::textForm(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}
} // namespace

std::string_view either(const Json& object, std::string_view first, std::string_view second) {
    return jsontext::find(object, first) ? first : second;
}

QString text(const Json& object, std::string_view key, const QString& fallback) {
    return jsontext::text(object, key).value_or(fallback);
}

std::optional<QString> optionalText(const Json& object, std::string_view key) {
    return jsontext::text(object, key);
}

int numberOnly(const Json& object, std::string_view key, int fallback) {
    const Json* value = jsontext::find(object, key);
    if (!value || !value->is_number())
        return fallback;
    return static_cast<int>(JsonReader::truncateToInteger(*value));
}

std::optional<qint64> integerId(const Json& object, std::string_view key) {
    const Json* value = jsontext::find(object, key);
    return value ? wholeNumber(*value) : std::nullopt;
}

std::optional<QDateTime> dateTime(const Json& object, std::string_view key) {
    const Json* value = jsontext::find(object, key);
    return value ? readIsoDateTime(JsonReader::textForm(*value)) : std::nullopt;
}

QList<qint64> idList(const Json& object, std::string_view key) {
    QList<qint64> ids;
    const Json* value = jsontext::find(object, key);
    if (!value || !value->is_array())
        return ids;
    for (const Json& element : *value) {
        if (element.is_null())
            continue;
        if (const auto id = wholeNumber(element))
            ids.append(*id);
    }
    return ids;
}

QList<Json> objectList(const Json& object, std::string_view key) {
    QList<Json> objects;
    const Json* value = jsontext::find(object, key);
    if (!value || !value->is_array())
        return objects;
    for (const Json& element : *value) {
        if (element.is_object())
            objects.append(element);
    }
    return objects;
}

Json optionalJson(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json optionalJson(const std::optional<qint64>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json optionalJson(const std::optional<QDateTime>& value) {
    return value ? Json(formatIsoDateTime(*value).toStdString()) : Json(nullptr);
}

} // namespace academicjson
