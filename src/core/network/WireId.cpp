/*
 * Reads an id as text, once from an nlohmann object and once from an object read in place. Both
 * overloads accept the same kinds, integers and non-empty texts, so a change to one has to be made
 * to the other for ids to go on comparing equal.
 */
#include "core/network/WireId.h"

std::optional<QString> wireId(const nlohmann::ordered_json& object, std::string_view key) {
    if (!object.is_object())
        return std::nullopt;
    const auto value = object.find(key);
    if (value == object.end())
        return std::nullopt;
    // Tested before is_number_integer, which is true for unsigned values too: 18446744073709551615
    // read as qint64 would come out as -1.
    if (value->is_number_unsigned())
        return QString::number(value->get<quint64>());
    if (value->is_number_integer())
        return QString::number(value->get<qint64>());
    if (value->is_string() && !value->get_ref<const std::string&>().empty())
        return QString::fromStdString(value->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<QString> wireId(const wiretext::WireObject& object, std::string_view key) {
    // find gives none for a null value as for an absent key, so null needs no case below.
    const std::optional<wiretext::Element> value = object.find(key);
    if (!value)
        return std::nullopt;
    switch (value->type()) {
    case simdjson::dom::element_type::INT64:
        return QString::number(std::int64_t(*value));
    case simdjson::dom::element_type::UINT64:
        return QString::number(std::uint64_t(*value));
    case simdjson::dom::element_type::STRING: {
        const std::string_view text(*value);
        if (text.empty())
            return std::nullopt;
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    default:
        return std::nullopt;
    }
}
