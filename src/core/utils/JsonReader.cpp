/*
 * Gives typed reads of one JSON object, throwing when a present value has the wrong type. The
 * getters first ask has(), which treats a missing key and a null alike, then check the type, then
 * convert. Failed checks on a key meet in fail(), which names the key and both types. Lookups
 * never copy: they return references into the caller's JSON or to shared constants.
 */
#include "core/utils/JsonReader.h"

#include <cmath>
#include <limits>

namespace {
// Static, because a reader built from null keeps a pointer to it.
const JsonReader::Json& emptyObject() {
    static const JsonReader::Json empty = JsonReader::Json::object();
    return empty;
}
// Static, because value() returns a reference to it when a key is missing.
const JsonReader::Json& nullValue() {
    static const JsonReader::Json null;
    return null;
}
} // namespace

JsonReader::JsonReader(const Json& value)
    : m_object(&value) {
    // After this m_object points at an object in every case, so the lookups need no test of their
    // own.
    if (value.is_null())
        m_object = &emptyObject();
    else if (!value.is_object())
        throw JsonFormatError(std::string("expected a JSON object, got ") + value.type_name());
}

bool JsonReader::has(std::string_view key) const {
    auto it = m_object->find(key);
    return it != m_object->end() && !it->is_null();
}

const JsonReader::Json& JsonReader::value(std::string_view key) const {
    auto it = m_object->find(key);
    return it == m_object->end() ? nullValue() : *it;
}

QString JsonReader::textForm(const Json& value) {
    // A text is read in place, without a copy of its bytes: record mapping reads many per record.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    // Strings must not get here: dump() would add quotes and escapes.
    return QString::fromStdString(value.dump());
}

qint64 JsonReader::truncateToInteger(const Json& number) {
    // Must come before the integer test, which is also true for unsigned numbers; a value above
    // the qint64 maximum would then wrap to a negative one instead of saturating.
    if (number.is_number_unsigned()) {
        const auto v = number.get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
                   ? std::numeric_limits<qint64>::max()
                   : static_cast<qint64>(v);
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();
    const double v = std::trunc(number.get<double>());
    // The limit is 2^63, one past the largest qint64. The bounds are tested before the cast
    // because casting a double outside the range is undefined. Within it, -7.9 gives -7.
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(v);
}

QString JsonReader::text(std::string_view key, const QString& fallback) const {
    return optionalText(key).value_or(fallback);
}

std::optional<QString> JsonReader::optionalText(std::string_view key) const {
    if (!has(key))
        return std::nullopt;
    return textForm(value(key));
}

QString JsonReader::string(std::string_view key, const QString& fallback) const {
    return optionalString(key).value_or(fallback);
}

std::optional<QString> JsonReader::optionalString(std::string_view key) const {
    if (!has(key))
        return std::nullopt;
    requireString(key);
    return QString::fromStdString(value(key).get<std::string>());
}

// No conversion from text: "17" in quotes throws here, though text() would return it.
qint64 JsonReader::integer(std::string_view key, qint64 fallback) const {
    if (!has(key))
        return fallback;
    requireNumber(key);
    return truncateToInteger(value(key));
}

double JsonReader::real(std::string_view key, double fallback) const {
    if (!has(key))
        return fallback;
    requireNumber(key);
    return value(key).get<double>();
}

bool JsonReader::boolean(std::string_view key, bool fallback) const {
    return optionalBoolean(key).value_or(fallback);
}

std::optional<bool> JsonReader::optionalBoolean(std::string_view key) const {
    if (!has(key))
        return std::nullopt;
    const Json& v = value(key);
    // The numbers 0 and 1 are not accepted as booleans.
    if (!v.is_boolean())
        fail(key, "a boolean");
    return v.get<bool>();
}

JsonReader JsonReader::object(std::string_view key) const {
    const Json& v = value(key);
    // The constructor would refuse a wrong type too, but its message could not name the key.
    if (!v.is_null() && !v.is_object())
        fail(key, "an object");
    return JsonReader(v);
}

// An empty list still gives a pointer, so callers can tell it from an absent one.
const JsonReader::Json* JsonReader::list(std::string_view key) const {
    const Json& v = value(key);
    if (v.is_null())
        return nullptr;
    if (!v.is_array())
        fail(key, "a list");
    return &v;
}

// `second` is returned without being looked up; if it is absent too, the read that follows takes
// its default.
std::string_view JsonReader::firstPresent(std::string_view first, std::string_view second) const {
    return has(first) ? first : second;
}

// An absent or null value passes, so this can be called without has().
void JsonReader::requireNumber(std::string_view key) const {
    const Json& v = value(key);
    if (!v.is_null() && !v.is_number())
        fail(key, "a number");
}

void JsonReader::requireString(std::string_view key) const {
    const Json& v = value(key);
    if (!v.is_null() && !v.is_string())
        fail(key, "a text");
}

// Reads for example: "id" must be a number, got string.
void JsonReader::fail(std::string_view key, const char* expected) const {
    throw JsonFormatError("\"" + std::string(key) + "\" must be " + expected + ", got " +
                          value(key).type_name());
}
