#pragma once

#include "core/storage/database/SqlValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <initializer_list>
#include <optional>

// Wraps an identifier in double quotes, doubling any quote inside it.
QString quoteIdentifier(const QString& name);

// A filter over one table's columns: SQL text with ? placeholders and the values bound to them.
// Values never become part of the text.
class Expr final {
public:
    Expr() = default;
    Expr(QString sql, QList<SqlValue> args)
        : m_sql(std::move(sql))
        , m_args(std::move(args)) {}

    bool isEmpty() const { return m_sql.isEmpty(); }
    const QString& sql() const { return m_sql; }
    const QList<SqlValue>& args() const { return m_args; }

    friend Expr operator&&(const Expr& a, const Expr& b);
    friend Expr operator||(const Expr& a, const Expr& b);
    friend Expr operator!(const Expr& a);

private:
    QString m_sql;
    QList<SqlValue> m_args;
};

// Builders of filters; `column` is a column's SQL name. A null value compares with IS / IS NOT.
namespace col {
Expr compare(const QString& column, const char* op, const SqlValue& value);
template <typename T> Expr eq(const QString& column, const T& value) {
    return compare(column, "=", toSqlValue(value));
}
template <typename T> Expr ne(const QString& column, const T& value) {
    return compare(column, "!=", toSqlValue(value));
}
template <typename T> Expr lt(const QString& column, const T& value) {
    return compare(column, "<", toSqlValue(value));
}
template <typename T> Expr le(const QString& column, const T& value) {
    return compare(column, "<=", toSqlValue(value));
}
template <typename T> Expr gt(const QString& column, const T& value) {
    return compare(column, ">", toSqlValue(value));
}
template <typename T> Expr ge(const QString& column, const T& value) {
    return compare(column, ">=", toSqlValue(value));
}
Expr isNull(const QString& column);
Expr isNotNull(const QString& column);
Expr isIn(const QString& column, const QList<SqlValue>& values);
Expr isInSet(const QString& column, const QSet<QString>& texts);
} // namespace col

struct OrderBy {
    QString column;
    bool descending = false;
};

// select: rows of one table with a filter, an ordering and a limit.
struct Query {
    Expr where;
    QList<OrderBy> orderBy;
    std::optional<qint64> limit;
};
