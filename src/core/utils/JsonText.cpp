/*
 * Reads wire JSON without throwing when a value is of an unexpected type. Nearly all reads start
 * at find(), which reduces a non-object, a missing key and a null to nullptr; each function then
 * converts what it found or gives its fallback or an empty result. Text conversion and truncation
 * are borrowed from JsonReader, so strict and lenient models read a value's text form alike. Two
 * helpers go the other way and write optional values as JSON.
 */
#include "core/utils/JsonText.h"

#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace jsontext {

namespace {
// Clamped before the cast, so 3000000000 becomes 2147483647 instead of wrapping.
int saturatedInt(qint64 value) {
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Fails on overflow as well as on stray characters: " 42 " gives 42, while "7.5", "true" and a
// number beyond qint64 give none.
std::optional<qint64> wholeNumberText(const Json& value) {
    bool ok = false;
    const qint64 parsed = textForm(value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_number_integer()) {
        // Refused, not saturated as in truncateToInteger(): these numbers serve as ids, and one
        // cut to the limit would be a different id.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    return wholeNumberText(value);
}
} // namespace

QString textForm(const Json& value) {
    return JsonReader::textForm(value);
}

// The pointer leads into `object` and is good only while that value lives unchanged.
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

QString textOr(const Json& object, std::string_view key, const QString& fallback) {
    return text(object, key).value_or(fallback);
}

Json textOrNull(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json dateTimeOrNull(const std::optional<QDateTime>& value) {
    return value ? Json(formatIsoDateTime(*value).toStdString()) : Json(nullptr);
}

bool isTrue(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    // The type test must stand before get<bool>(), which throws for a value that is not a boolean.
    return value && value->is_boolean() && value->get<bool>();
}

const Json* findObject(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    return value && value->is_object() ? value : nullptr;
}

// Absent, unreadable and a real zero all come out as zero; a caller that must tell them apart has
// to ask find() as well.
Money amount(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    return value ? Money::fromJson(*value).value_or(Money()) : Money();
}

std::optional<qint64> integer(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    // Reals are turned away here whatever their value, so 7.0 is not taken for 7.
    if (!value || value->is_number_float())
        return std::nullopt;
    return wholeNumber(*value);
}

std::string_view either(const Json& object, std::string_view first, std::string_view second) {
    return find(object, first) ? first : second;
}

// Unlike numberOrText(), a quoted "40" gives the fallback.
int numberOnly(const Json& object, std::string_view key, int fallback) {
    const Json* value = find(object, key);
    if (!value || !value->is_number())
        return fallback;
    return saturatedInt(JsonReader::truncateToInteger(*value));
}

std::optional<int> numberOrText(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    if (!value)
        return std::nullopt;
    // Numbers are handled before the text route, which would refuse a real: 40.9 gives 40, but the
    // text "40.9" gives none.
    if (value->is_number())
        return saturatedInt(JsonReader::truncateToInteger(*value));
    if (const auto parsed = wholeNumberText(*value))
        return saturatedInt(*parsed);
    return std::nullopt;
}

int numberOrText(const Json& object, std::string_view key, int fallback) {
    return numberOrText(object, key).value_or(fallback);
}

double real(const Json& object, std::string_view key, double fallback) {
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    if (value->is_number())
        return value->get<double>();
    bool ok = false;
    const double parsed = textForm(*value).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : fallback;
}

bool isTrueUnlessFalse(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    return !(value && value->is_boolean() && !value->get<bool>());
}

QString time(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    if (!value)
        return QString();
    const QString text = textForm(*value);
    // The cut goes by length and does not check for a clock time, so a full date-time belongs in
    // dateTime() instead.
    return text.size() >= 5 ? text.left(5) : text;
}

std::optional<QDateTime> dateTime(const Json& object, std::string_view key) {
    const std::optional<QString> value = text(object, key);
    return value ? readIsoDateTime(*value) : std::nullopt;
}

// Order and duplicates are kept: [3, "4", 7.0, null, "x", 3] gives 3, 4, 3. One bad element does
// not spoil the rest.
QList<qint64> idList(const Json& object, std::string_view key) {
    QList<qint64> ids;
    const Json* value = find(object, key);
    if (!value || !value->is_array())
        return ids;
    for (const Json& element : *value) {
        if (element.is_null() || element.is_number_float())
            continue;
        if (const auto id = wholeNumber(element))
            ids.append(*id);
    }
    return ids;
}

// The elements are copied, so the result may outlive `object`, unlike the pointers from find().
QList<Json> objectList(const Json& object, std::string_view key) {
    QList<Json> objects;
    const Json* value = find(object, key);
    if (!value || !value->is_array())
        return objects;
    for (const Json& element : *value) {
        if (element.is_object())
            objects.append(element);
    }
    return objects;
}

QDateTime dateTimeOr(const Json& object, std::string_view key, const QDateTime& fallback) {
    const std::optional<QString> value = text(object, key);
    if (!value)
        return fallback;
    // A text with a zone comes back in UTC and one without in local time; unlike
    // parseIsoDateTime(), nothing is converted here, and the fallback is returned as given.
    return readIsoDateTime(*value).value_or(fallback);
}

} // namespace jsontext
