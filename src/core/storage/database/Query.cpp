/*
 * Builds filter text and its bound values side by side, so that the n-th ? always belongs to the
 * n-th argument. The column builders make single conditions, which the operators join into larger
 * ones. Only column names and operator words enter the text, the names quoted first.
 */
#include "core/storage/database/Query.h"

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {
// An empty side drops out, so a filter can be built up from an empty Expr. The parentheses keep
// each side whole whatever operators it holds, and the arguments are joined in the order of the
// text.
Expr combine(const Expr& a, const Expr& b, const char* op) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return Expr(QLatin1Char('(') + a.sql() + QStringLiteral(") ") + QLatin1String(op) + QStringLiteral(" (") +
                    b.sql() + QLatin1Char(')'),
                a.args() + b.args());
}
} // namespace

Expr operator&&(const Expr& a, const Expr& b) {
    return combine(a, b, "AND");
}

Expr operator||(const Expr& a, const Expr& b) {
    return combine(a, b, "OR");
}

Expr operator!(const Expr& a) {
    return Expr(QStringLiteral("NOT (") + a.sql() + QLatin1Char(')'), a.args());
}

namespace col {
Expr compare(const QString& column, const char* op, const SqlValue& value) {
    // In SQL, = NULL and != NULL are never true, so these two become IS NULL and IS NOT NULL.
    // Other operators bind the null and match no row.
    if (std::holds_alternative<std::monostate>(value)) {
        const bool equal = qstrcmp(op, "=") == 0;
        if (equal || qstrcmp(op, "!=") == 0)
            return equal ? isNull(column) : isNotNull(column);
    }
    return Expr(quoteIdentifier(column) + QLatin1Char(' ') + QLatin1String(op) + QStringLiteral(" ?"),
                {value});
}

Expr isNull(const QString& column) {
    return Expr(quoteIdentifier(column) + QStringLiteral(" IS NULL"), {});
}

Expr isNotNull(const QString& column) {
    return Expr(quoteIdentifier(column) + QStringLiteral(" IS NOT NULL"), {});
}

Expr isIn(const QString& column, const QList<SqlValue>& values) {
    // A constant false: being in an empty list matches no row.
    if (values.isEmpty())
        return Expr(QStringLiteral("0"), {});
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    return Expr(quoteIdentifier(column) + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) +
                    QLatin1Char(')'),
                values);
}
Expr isInSet(const QString& column, const QSet<QString>& texts) {
    QList<SqlValue> values;
    values.reserve(texts.size());
    // The set's order is arbitrary, which does not change what IN matches.
    for (const QString& text : texts)
        values.append(text);
    return isIn(column, values);
}
} // namespace col
