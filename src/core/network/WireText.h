#pragma once

#include "core/utils/Money.h"

#include <QDateTime>
#include <QString>
#include <QVarLengthArray>
#include <array>
#include <optional>
#include <simdjson.h>
#include <string_view>

// The lenient reads of jsontext, made in place on a parsed answer (WireDocument) rather than on an
// nlohmann copy of it: for answers of thousands of records, whose copy would cost several times
// their parse. Each read gives what the jsontext read of the same name gives on
// WireDocument::toJson of the same value, a repeated name included.
namespace wiretext {

using Element = simdjson::dom::element;

// One object of a parsed answer with its members listed once, for the many reads of one record:
// looking a name up in the parsed document walks every member each time.
class WireObject final {
public:
    explicit WireObject(Element object);

    // The value of `key` that WireDocument::toJson keeps (the last of a repeated name); none when
    // absent, null, or when the element is no object.
    std::optional<Element> find(std::string_view key) const;

private:
    struct Member {
        std::string_view key;
        Element value;
    };
    static constexpr int kSlots = 64;
    // Records of up to this many members are found through the slots; larger ones by a scan.
    static constexpr int kHashedMembers = 40;
    static int slotOf(std::string_view key);

    QVarLengthArray<Member, 32> m_members;
    // Open addressing by name over m_members (-1: empty); a repeated name's slot holds its last.
    std::array<qint8, kSlots> m_slots;
    bool m_hashed = false;
};

// The text form of the value under `key`, absent when missing or null. A text's characters share
// an allocation with those of the texts read just before it on this thread (packedText).
std::optional<QString> text(const WireObject& object, std::string_view key);

// The same for texts that repeat from record to record (fee names, statuses, notes): a text this
// thread read a moment ago is shared rather than copied again.
std::optional<QString> repeatedText(const WireObject& object, std::string_view key);

// The list under `key`: none when missing or null; JsonFormatError when it is not a list.
std::optional<simdjson::dom::array> list(const WireObject& object, std::string_view key);

// The amount under `key`, a number or a decimal text; zero when absent or unreadable.
Money amount(const WireObject& object, std::string_view key);

// The ISO-8601 date or date-time under `key` (a date alone is local midnight); `fallback` when the
// key is absent or its text is not a date.
QDateTime dateTimeOr(const WireObject& object, std::string_view key, const QDateTime& fallback);

} // namespace wiretext
