/*
 * Turns optional values and lists into JSON for the toJson methods of the academic records, and
 * folds kept JSON objects into their hashes. An absent optional becomes an explicit null, so its
 * key stays in the written object.
 */
#include "features/academics/data/models/AcademicJsonRules.h"

#include "core/utils/JsonText.h"

#include <QHash>
#include <functional>

namespace academicjson {

Json optionalJson(const std::optional<QString>& value) {
    return jsontext::textOrNull(value);
}

Json optionalJson(const std::optional<qint64>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json optionalJson(const std::optional<int>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json optionalJson(const std::optional<QDateTime>& value) {
    return jsontext::dateTimeOrNull(value);
}

Json idArray(const QList<qint64>& ids) {
    // Starting from array() makes an empty list come out as [], not null.
    Json array = Json::array();
    for (const qint64 id : ids)
        array.push_back(id);
    return array;
}

Json objectArray(const QList<Json>& objects) {
    Json array = Json::array();
    for (const Json& object : objects)
        array.push_back(object);
    return array;
}

size_t hashJsonList(const QList<Json>& values, size_t seed) {
    // Each result seeds the next step, so order counts and an empty list returns the seed
    // unchanged.
    for (const Json& value : values)
        seed = qHashMulti(seed, std::hash<Json>{}(value));
    return seed;
}

} // namespace academicjson
