#pragma once

#include "core/utils/AsciiText.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>

// One member of a closed list: its name in code, its wire code and its display label.
struct CodedEntry {
    const char* name;
    const char* code;
    const char* label;
};

// A value of a closed list whose members each carry a wire code and a display label, in
// declaration order. `Spec` names the list: `enum Value`, `kTypeName`, `kDefault` and `kEntries`
// (one entry per value, in the enum's order).
template <typename Spec> class CodedEnum : public Spec {
public:
    using Value = typename Spec::Value;

    constexpr CodedEnum(Value value = Spec::kDefault) // NOLINT(google-explicit-constructor)
        : m_value(value) {}

    // The first value whose code equals `code` without regard to case; the default for none or no
    // match. The text is not trimmed: " PAID" matches nothing.
    static CodedEnum fromCode(const std::optional<QString>& code) {
        if (!code)
            return CodedEnum();
        // ASCII texts, nearly every code a server sends, are compared in place: a large list reads
        // one code per record.
        const bool ascii = isAscii(QStringView(*code));
        for (std::size_t i = 0; i < Spec::kEntries.size(); ++i) {
            const char* const entryCode = Spec::kEntries[i].code;
            const QLatin1StringView entry(entryCode);
            const bool same = ascii && isAscii(entryCode) ? entry.size() == code->size() &&
                                                                code->compare(entry, Qt::CaseInsensitive) == 0
                                                          : QString(entry).toUpper() == code->toUpper();
            if (same)
                return CodedEnum(static_cast<Value>(i));
        }
        return CodedEnum();
    }

    // Every value in declaration order.
    static QList<CodedEnum> values() {
        QList<CodedEnum> all;
        for (std::size_t i = 0; i < Spec::kEntries.size(); ++i)
            all.append(CodedEnum(static_cast<Value>(i)));
        return all;
    }

    constexpr Value value() const { return m_value; }
    QString code() const { return QString::fromLatin1(entry().code); }
    QString label() const { return QString::fromUtf8(entry().label); }
    // "TypeName.value", as the value prints.
    QString textForm() const {
        return QString::fromLatin1(Spec::kTypeName) + QLatin1Char('.') + QString::fromLatin1(entry().name);
    }

    friend constexpr bool operator==(CodedEnum a, CodedEnum b) { return a.m_value == b.m_value; }

private:
    const CodedEntry& entry() const { return Spec::kEntries[static_cast<std::size_t>(m_value)]; }

    Value m_value;
};
