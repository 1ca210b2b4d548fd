#pragma once

#include "core/utils/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <concepts>
#include <optional>
#include <variant>

// One cell of a CSV table: absent, a text, an integer, a real, a date or an amount. The
// constructors are implicit so that a row reads as a list of plain values: {name, 3, Money(...)}.
class CsvCell {
public:
    CsvCell() = default; // absent
    CsvCell(std::nullopt_t) {}
    CsvCell(QString text)
        : m_value(std::move(text)) {}
    CsvCell(const char* text)
        : m_value(QString::fromUtf8(text)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) CsvCell(T number)
        : m_value(qint64(number)) {}
    CsvCell(double number)
        : m_value(number) {}
    CsvCell(QDate date)
        : m_value(date) {}
    CsvCell(Money amount)
        : m_value(amount) {}
    template <typename T> CsvCell(const std::optional<T>& value) {
        if (value)
            *this = CsvCell(*value);
    }

    bool isAbsent() const { return std::holds_alternative<std::monostate>(m_value); }

    // Its ordinary text form: texts as they are, integers in decimal, reals in the shortest form
    // that reads back to the same value, dates as "yyyy-MM-dd", amounts with two decimals and no
    // grouping. Absent gives "".
    QString text() const;

private:
    std::variant<std::monostate, QString, qint64, double, QDate, Money> m_value;
};

using CsvRow = QList<CsvCell>;
using CsvTable = QList<CsvRow>;
