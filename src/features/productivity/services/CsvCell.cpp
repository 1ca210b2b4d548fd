/*
 * Turns a cell's value into its plain text by one branch per stored type, with reals going through
 * a shortest round-trip conversion that does not depend on the locale.
 */
#include "features/productivity/services/CsvCell.h"

#include <array>
#include <charconv>

namespace {

QString shortestReal(double value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // The longest shortest form of a double is 24 characters, so 32 suffice and the fallback is
    // only a precaution.
    if (error != std::errc())
        return QString::number(value);
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

} // namespace

QString CsvCell::text() const {
    return std::visit(
        [](const auto& value) -> QString {
            using T = std::decay_t<decltype(value)>;
            // The last branch takes whatever type is left, today Money; a type added to the
            // variant lands there unless it gets its own branch.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(value);
            else if constexpr (std::is_same_v<T, double>)
                return shortestReal(value);
            else if constexpr (std::is_same_v<T, QDate>)
                // The ISO form is the same text for the years it covers and much quicker than a pattern.
                return value.year() >= 0 && value.year() <= 9999 ? value.toString(Qt::ISODate)
                                                                 : value.toString(QStringLiteral("yyyy-MM-dd"));
            else
                return value.format();
        },
        m_value);
}
