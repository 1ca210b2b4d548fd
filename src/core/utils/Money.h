#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

// An amount of money as a whole number of minor units (paisa for PKR). Amounts are never held in
// binary floating point: a server number or a decimal text is rounded once, to the nearest minor
// unit (halves away from zero), and everything after that is integer arithmetic.
class Money {
public:
    static constexpr int kMinorDigits = 2;
    static constexpr qint64 kMinorPerMajor = 100;

    constexpr Money() = default;

    static constexpr Money fromMinor(qint64 minorUnits) { return Money(minorUnits); }
    static constexpr Money fromMajor(qint64 majorUnits) { return Money(majorUnits * kMinorPerMajor); }

    // A decimal text such as "1500", "-250.5", "+0.125" or " 12.999 " (surrounding blanks allowed,
    // no grouping, no exponent). Digits beyond the second decimal round to the nearest paisa.
    // Empty, malformed or out-of-range text gives nothing.
    static std::optional<Money> parse(QStringView text);
    // The same read of a UTF-8 text.
    static std::optional<Money> parse(std::string_view utf8);

    // A number as the server sends it. The number is read as the shortest decimal text that
    // round-trips (4500.4 reads as "4500.4", not as 4500.39999…), then rounded like parse().
    // NaN, infinities and values beyond the range give nothing.
    static std::optional<Money> fromNumber(double value);

    // A JSON amount: an integer, a real or a decimal text. Anything else gives nothing.
    static std::optional<Money> fromJson(const nlohmann::ordered_json& value);

    constexpr qint64 minorUnits() const { return m_minor; }
    constexpr bool isPositive() const { return m_minor > 0; }
    constexpr bool isNegative() const { return m_minor < 0; }

    // Fixed-point text with 0 to 2 decimals; fewer decimals round halves away from zero
    // (1200.75 with 0 decimals is "1201"). A negative amount starts with "-". With `grouped`, ","
    // separates groups of three digits ("12,500.00").
    QString format(int decimals = kMinorDigits, bool grouped = false) const;

    // The two-decimal text the server expects ("1500.00", "-0.50").
    QString toAmountString() const { return format(kMinorDigits); }

    friend constexpr Money operator+(Money a, Money b) { return Money(a.m_minor + b.m_minor); }
    friend constexpr Money operator-(Money a, Money b) { return Money(a.m_minor - b.m_minor); }
    friend constexpr Money operator*(Money a, qint64 factor) { return Money(a.m_minor * factor); }
    constexpr Money operator-() const { return Money(-m_minor); }
    constexpr Money& operator+=(Money other) {
        m_minor += other.m_minor;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        m_minor -= other.m_minor;
        return *this;
    }
    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(qint64 minor)
        : m_minor(minor) {}

    qint64 m_minor = 0;
};
