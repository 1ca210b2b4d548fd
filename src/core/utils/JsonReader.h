#pragma once

#include <QList>
#include <QString>
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A wire value of the wrong JSON type where a record expects another one. Records that read wire
// JSON strictly let it travel to their repository, which decides whether it becomes a fallback.
class JsonFormatError : public std::runtime_error {
public:
    explicit JsonFormatError(const std::string& what)
        : std::runtime_error(what) {}
};

// Strict, default-taking reads of one JSON object. A missing key and a null value both count as
// absent and give the caller's default; a present value of the wrong type throws JsonFormatError.
// The reader points into the JSON it was given, which must outlive it.
class JsonReader final {
public:
    using Json = nlohmann::ordered_json;

    // `value` must be an object; null reads as an empty object.
    explicit JsonReader(const Json& value);

    bool has(std::string_view key) const;          // present and not null
    const Json& value(std::string_view key) const; // null when absent

    // Any value in its own text form: strings unchanged, 17 as "17", true as "true".
    QString text(std::string_view key, const QString& fallback = {}) const;
    std::optional<QString> optionalText(std::string_view key) const;
    // Only a JSON string is accepted.
    QString string(std::string_view key, const QString& fallback = {}) const;
    std::optional<QString> optionalString(std::string_view key) const;

    // A number; a real is truncated toward zero (saturating at the qint64 range).
    qint64 integer(std::string_view key, qint64 fallback = 0) const;
    double real(std::string_view key, double fallback = 0) const;
    bool boolean(std::string_view key, bool fallback = false) const;
    std::optional<bool> optionalBoolean(std::string_view key) const;

    // A nested object; absent reads as an empty object.
    JsonReader object(std::string_view key) const;
    // A list; absent gives nullptr.
    const Json* list(std::string_view key) const;

    // The first of two keys that is present, for "a, else b" fields.
    std::string_view firstPresent(std::string_view first, std::string_view second) const;

    // Tests the type of a value the record reads without keeping.
    void requireNumber(std::string_view key) const;
    void requireString(std::string_view key) const;

    static QString textForm(const Json& value);
    static qint64 truncateToInteger(const Json& number);

private:
    [[noreturn]] void fail(std::string_view key, const char* expected) const;

    const Json* m_object;
};

// The models that Model::fromJson reads from the elements of `list`, the first `limit` of them. One
// element among those that is not an object, or that fromJson refuses, fails the whole list.
template <typename Model>
QList<Model> modelsOfList(const nlohmann::ordered_json& list,
                          qsizetype limit = std::numeric_limits<qsizetype>::max()) {
    QList<Model> models;
    models.reserve(std::clamp<qsizetype>(limit, 0, static_cast<qsizetype>(list.size())));
    for (const auto& element : list) {
        if (models.size() >= limit)
            break;
        if (!element.is_object())
            throw JsonFormatError("every element of the list must be an object");
        models.append(Model::fromJson(element));
    }
    return models;
}
