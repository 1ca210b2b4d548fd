/*
 * Turns a register's four identifying fields into a JSON reference and back, and builds the turn
 * text that orders sends. Reading is strict: a register comes back only when all four fields are
 * present as strings, so callers can tell a register's reference from a plain key.
 */
#include "features/attendance/data/models/QueuedRegister.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {
// A reference that is JSON cannot be taken for an idempotency key or a local id.
std::optional<QString> textOf(const Json& object, const char* field) {
    const auto value = object.find(field);
    if (value == object.end() || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}
} // namespace

QString QueuedRegister::reference() const {
    // Ordered JSON keeps this field order, so equal registers give the same text. Stored
    // references are compared as text, and reordering the fields would stop new ones from matching
    // them.
    const Json object{{"register",
                       {{"school", school.toStdString()},
                        {"class", className.toStdString()},
                        {"section", section.toStdString()},
                        {"date", date.toStdString()}}}};
    return QString::fromStdString(object.dump());
}

std::optional<QueuedRegister> QueuedRegister::fromReference(const QString& reference) {
    if (!reference.startsWith(QLatin1Char('{')))
        return std::nullopt;
    // With exceptions off, malformed text parses to a discarded value, which the is_object() check
    // turns away.
    const Json parsed = Json::parse(reference.toStdString(), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("register") || !parsed["register"].is_object())
        return std::nullopt;
    const Json& fields = parsed["register"];
    const auto school = textOf(fields, "school");
    const auto className = textOf(fields, "class");
    const auto section = textOf(fields, "section");
    const auto date = textOf(fields, "date");
    // An empty string passes here; only a missing or non-string field rejects the reference.
    if (!school || !className || !section || !date)
        return std::nullopt;
    return QueuedRegister{*school, *className, *section, *date};
}

QString QueuedRegister::sendTurnOf(const QString& school, const QString& date) {
    // The day has a fixed length, so no school and day make another's turn.
    return QStringLiteral("register ") + date + QLatin1Char(' ') + school;
}
