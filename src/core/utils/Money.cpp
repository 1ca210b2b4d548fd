#include "core/utils/Money.h"

#include "core/utils/AsciiText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

template <typename Char> bool isDigit(Char c) {
    return c >= '0' && c <= '9';
}

// The digits of a trimmed decimal text, in either width of character.
template <typename Char> std::optional<Money> parseTrimmed(const Char* text, qsizetype size) {
    qsizetype i = 0;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    qint64 minor = 0;
    int digits = 0;
    for (; i < size && isDigit(text[i]); ++i, ++digits) {
        if (__builtin_mul_overflow(minor, 10, &minor) || __builtin_add_overflow(minor, text[i] - '0', &minor))
            return std::nullopt;
    }
    if (__builtin_mul_overflow(minor, Money::kMinorPerMajor, &minor))
        return std::nullopt;
    if (i < size && text[i] == '.') {
        ++i;
        qint64 scale = Money::kMinorPerMajor / 10;
        bool roundUp = false;
        for (int place = 0; i < size && isDigit(text[i]); ++i, ++place, ++digits) {
            const int digit = text[i] - '0';
            if (place < Money::kMinorDigits) {
                if (__builtin_add_overflow(minor, digit * scale, &minor))
                    return std::nullopt;
                scale /= 10;
            } else if (place == Money::kMinorDigits) {
                roundUp = digit >= 5;
            }
        }
        if (roundUp && __builtin_add_overflow(minor, 1, &minor))
            return std::nullopt;
    }
    if (digits == 0 || i != size)
        return std::nullopt;
    return Money::fromMinor(negative ? -minor : minor);
}

// The shape nearly every amount on the wire has, "12345" or "12345.67" in at most 15 characters
// (so nothing can overflow): read without the general reading's checks; none for any other text.
std::optional<Money> parsePlain(std::string_view text) {
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    qint64 whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        whole = whole * 10 + (text[i] - '0');
    if (i == 0)
        return std::nullopt;
    qint64 minor = whole * Money::kMinorPerMajor;
    if (i == text.size())
        return Money::fromMinor(minor);
    if (text[i] != '.' || text.size() - i - 1 != std::size_t(Money::kMinorDigits))
        return std::nullopt;
    qint64 place = Money::kMinorPerMajor;
    for (++i; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        place /= 10;
        minor += (text[i] - '0') * place;
    }
    return Money::fromMinor(minor);
}

} // namespace

std::optional<Money> Money::parse(QStringView text) {
    text = text.trimmed();
    return parseTrimmed(text.utf16(), text.size());
}

std::optional<Money> Money::parse(std::string_view utf8) {
    if (const std::optional<Money> plain = parsePlain(utf8))
        return plain;
    // Amounts are nearly always ASCII and read from their bytes; a text that does not read so and
    // holds other characters takes the full reading, Unicode blanks included.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::string_view trimmed = utf8;
    while (!trimmed.empty() && blank(trimmed.front()))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && blank(trimmed.back()))
        trimmed.remove_suffix(1);
    if (const std::optional<Money> read = parseTrimmed(trimmed.data(), qsizetype(trimmed.size())))
        return read;
    if (isAscii(utf8))
        return std::nullopt;
    return parse(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

std::optional<Money> Money::fromNumber(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e16)
        return std::nullopt;
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::nullopt;
    return parse(QString::fromLatin1(buffer.data(), result.ptr - buffer.data()));
}

std::optional<Money> Money::fromJson(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) {
        const auto whole = value.get<qint64>();
        qint64 minor = 0;
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        if (__builtin_mul_overflow(whole, kMinorPerMajor, &minor))
            return std::nullopt;
        return Money(minor);
    }
    if (value.is_number_float())
        return fromNumber(value.get<double>());
    if (value.is_string())
        return parse(QString::fromStdString(value.get<std::string>()));
    return std::nullopt;
}

QString Money::format(int decimals, bool grouped) const {
    decimals = std::clamp(decimals, 0, kMinorDigits);
    // Unsigned so that the most negative amount has a magnitude too.
    quint64 magnitude = m_minor < 0 ? quint64(0) - quint64(m_minor) : quint64(m_minor);
    quint64 divisor = 1;
    for (int i = decimals; i < kMinorDigits; ++i)
        divisor *= 10;
    magnitude = (magnitude + divisor / 2) / divisor;
    quint64 fractionBase = 1;
    for (int i = 0; i < decimals; ++i)
        fractionBase *= 10;
    quint64 whole = magnitude / fractionBase;
    quint64 fraction = magnitude % fractionBase;

    // Written from the last digit back into one buffer, so a sheet of thousands of amounts makes one
    // string each: room for the 20 digits of the largest magnitude, their separators, a sign, the
    // point and the decimals.
    std::array<char16_t, 20 + 6 + 1 + 1 + kMinorDigits> text{};
    const auto end = text.end();
    auto at = end;
    for (int i = 0; i < decimals; ++i, fraction /= 10)
        *--at = char16_t(u'0' + fraction % 10);
    if (decimals > 0)
        *--at = u'.';
    int digits = 0;
    do {
        if (grouped && digits > 0 && digits % 3 == 0)
            *--at = u',';
        *--at = char16_t(u'0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole != 0);
    if (m_minor < 0 && magnitude != 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar*>(&*at), end - at);
}
