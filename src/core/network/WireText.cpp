#include "core/network/WireText.h"

#include "core/network/WireDocument.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"

namespace wiretext {

namespace {
QString textOf(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An amount's text, nearly always a few ASCII digits, is read without a string of its own.
std::optional<Money> moneyOfText(std::string_view text) {
    QVarLengthArray<char16_t, 32> wide;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return Money::parse(textOf(text));
        wide.append(char16_t(c));
    }
    return Money::parse(QStringView(wide.constData(), wide.size()));
}
} // namespace

WireObject::WireObject(Element object) {
    if (!object.is_object())
        return;
    for (const simdjson::dom::key_value_pair member : simdjson::dom::object(object))
        m_members.append({member.key, member.value});
}

std::optional<Element> WireObject::find(std::string_view key) const {
    // From the end: the last of a repeated name is the one kept.
    for (auto member = m_members.crbegin(); member != m_members.crend(); ++member) {
        if (member->key == key) {
            if (member->value.is_null())
                return std::nullopt;
            return member->value;
        }
    }
    return std::nullopt;
}

std::optional<QString> text(const WireObject& object, std::string_view key) {
    const std::optional<Element> value = object.find(key);
    if (!value)
        return std::nullopt;
    // Texts, nearly every field, are read without a copy; other values take jsontext's form.
    if (value->is_string())
        return textOf(std::string_view(*value));
    return jsontext::textForm(WireDocument::toJson(*value));
}

std::optional<simdjson::dom::array> list(const WireObject& object, std::string_view key) {
    const std::optional<Element> value = object.find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        throw JsonFormatError("\"" + std::string(key) + "\" must be a list, got " +
                              WireDocument::toJson(*value).type_name());
    return simdjson::dom::array(*value);
}

Money amount(const WireObject& object, std::string_view key) {
    const std::optional<Element> value = object.find(key);
    if (!value)
        return Money();
    if (value->is_string())
        return moneyOfText(std::string_view(*value)).value_or(Money());
    return Money::fromJson(WireDocument::toJson(*value)).value_or(Money());
}

QDateTime dateTimeOr(const WireObject& object, std::string_view key, const QDateTime& fallback) {
    const std::optional<Element> value = object.find(key);
    if (!value)
        return fallback;
    if (!value->is_string())
        return readIsoDateTime(jsontext::textForm(WireDocument::toJson(*value))).value_or(fallback);
    // The records of one answer mostly share their dates, and a local date costs a time-zone
    // lookup: the thread's last text is read once.
    thread_local std::string lastText;
    thread_local std::optional<QDateTime> lastDate;
    const std::string_view text(*value);
    if (text != lastText) {
        lastDate = readIsoDateTime(textOf(text));
        lastText = text;
    }
    return lastDate.value_or(fallback);
}

} // namespace wiretext
