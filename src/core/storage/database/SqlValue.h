#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class Statement;

// One SQL value as SQLite stores it; std::monostate is NULL.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

// Column name -> value, in table order (a row's or a change-set's column map).
using ColumnMap = std::vector<std::pair<QString, SqlValue>>;

// Date-times are stored as whole seconds since the epoch: milliseconds rounded down, then divided
// by 1000 with truncation toward zero (so -1500 ms is stored as -1). Read back as local time.
inline qint64 dateTimeToSeconds(const QDateTime& value) {
    return value.toMSecsSinceEpoch() / 1000;
}
inline QDateTime dateTimeFromSeconds(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds);
}

// The SQL value a field of each logical type is written as.
inline SqlValue toSqlValue(const QString& value) {
    return value;
}
inline SqlValue toSqlValue(const char* value) {
    return QString::fromUtf8(value);
}
inline SqlValue toSqlValue(qint64 value) {
    return value;
}
inline SqlValue toSqlValue(int value) {
    return qint64(value);
}
inline SqlValue toSqlValue(double value) {
    return value;
}
inline SqlValue toSqlValue(bool value) {
    return qint64(value ? 1 : 0);
}
inline SqlValue toSqlValue(const QDateTime& value) {
    return dateTimeToSeconds(value);
}
inline SqlValue toSqlValue(std::nullopt_t) {
    return std::monostate{};
}
inline SqlValue toSqlValue(const SqlValue& value) {
    return value;
}
template <typename T> SqlValue toSqlValue(const std::optional<T>& value) {
    return value ? toSqlValue(*value) : SqlValue(std::monostate{});
}

// Binds one value at a 1-based parameter index.
void bindSqlValue(Statement& statement, int index, const SqlValue& value);
// The value as the text forms show it ("null" for NULL).
QString sqlValueToString(const SqlValue& value);
