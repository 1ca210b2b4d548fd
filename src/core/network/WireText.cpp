#include "core/network/WireText.h"

#include "core/network/WireDocument.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"
#include "core/utils/PackedText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace wiretext {

namespace {
QString textOf(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Texts, nearly every field, are read without a copy, into blocks shared with the record's other
// texts; other values take jsontext's form.
QString textOf(Element value) {
    if (value.is_string())
        return packedText(std::string_view(value));
    return jsontext::textForm(WireDocument::toJson(value));
}

// The length and the first and last eight bytes: enough to tell apart the few texts that repeat
// in one answer, at a fraction of a full hash. Texts that share a slot only cost a copy.
std::size_t slotOfText(std::string_view text) {
    quint64 head = 0;
    quint64 tail = 0;
    if (!text.empty()) {
        const std::size_t part = std::min<std::size_t>(text.size(), sizeof head);
        std::memcpy(&head, text.data(), part);
        std::memcpy(&tail, text.data() + text.size() - part, part);
    }
    return std::size_t(((head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ text.size()) >> 40);
}
} // namespace

WireObject::WireObject(Element object) {
    if (!object.is_object())
        return;
    for (const simdjson::dom::key_value_pair member : simdjson::dom::object(object))
        m_members.append({member.key, member.value});
    m_hashed = m_members.size() <= kHashedMembers;
    if (!m_hashed)
        return;
    m_slots.fill(-1);
    for (qsizetype at = 0; at < m_members.size(); ++at) {
        for (int slot = slotOf(m_members[at].key);; slot = (slot + 1) % kSlots) {
            const qint8 held = m_slots[slot];
            if (held < 0 || m_members[held].key == m_members[at].key) {
                m_slots[slot] = qint8(at);
                break;
            }
        }
    }
}

int WireObject::slotOf(std::string_view key) {
    // Length and three letters tell the names of one record apart well enough.
    if (key.empty())
        return 0;
    const auto letter = [key](std::size_t at) { return quint32(static_cast<unsigned char>(key[at])); };
    const quint32 mix =
        quint32(key.size()) | letter(0) << 8 | letter(key.size() / 2) << 16 | letter(key.size() - 1) << 24;
    return int((mix * 0x9E3779B1u) >> 26);
}

std::optional<Element> WireObject::find(std::string_view key) const {
    const auto valueOf = [](const Member& member) -> std::optional<Element> {
        if (member.value.is_null())
            return std::nullopt;
        return member.value;
    };
    if (m_hashed) {
        for (int slot = slotOf(key);; slot = (slot + 1) % kSlots) {
            const qint8 held = m_slots[slot];
            if (held < 0)
                return std::nullopt;
            if (m_members[held].key == key)
                return valueOf(m_members[held]);
        }
    }
    // From the end: the last of a repeated name is the one kept.
    for (auto member = m_members.crbegin(); member != m_members.crend(); ++member) {
        if (member->key == key)
            return valueOf(*member);
    }
    return std::nullopt;
}

std::optional<QString> text(const WireObject& object, std::string_view key) {
    const std::optional<Element> value = object.find(key);
    if (!value)
        return std::nullopt;
    return textOf(*value);
}

std::optional<QString> repeatedText(const WireObject& object, std::string_view key) {
    const std::optional<Element> value = object.find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        return textOf(*value);
    // Direct-mapped: a slot holds the last text whose hash falls on it, so the cache stays small
    // whatever an answer holds.
    struct Slot {
        std::string bytes;
        QString text;
    };
    thread_local std::array<Slot, 64> recent;
    const std::string_view bytes(*value);
    Slot& slot = recent[slotOfText(bytes) % recent.size()];
    if (slot.bytes != bytes || slot.text.isNull()) {
        slot.bytes = bytes;
        slot.text = textOf(bytes);
    }
    return slot.text;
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
        return Money::parse(std::string_view(*value)).value_or(Money());
    return Money::fromJson(WireDocument::toJson(*value)).value_or(Money());
}

QDateTime dateTimeOr(const WireObject& object, std::string_view key, const QDateTime& fallback) {
    const std::optional<Element> value = object.find(key);
    if (!value)
        return fallback;
    if (!value->is_string())
        return readIsoDateTime(jsontext::textForm(WireDocument::toJson(*value))).value_or(fallback);
    // The records of one answer mostly share a few dates (issued, due), and a local date costs a
    // time-zone lookup: the thread's last few texts are read once.
    struct Recent {
        std::string text;
        std::optional<QDateTime> date;
    };
    thread_local std::array<Recent, 4> recent;
    thread_local std::size_t oldest = 0;
    const std::string_view text(*value);
    for (const Recent& entry : recent) {
        if (entry.text == text && !entry.text.empty())
            return entry.date.value_or(fallback);
    }
    Recent& entry = recent[oldest];
    oldest = (oldest + 1) % recent.size();
    entry.text = text;
    entry.date = readIsoDateTime(textOf(text));
    return entry.date.value_or(fallback);
}

} // namespace wiretext
