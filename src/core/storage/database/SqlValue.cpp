/*
 * Turns the variant into a typed SQLite binding or into text, choosing the branch at compile time
 * from the alternative it holds.
 */
#include "core/storage/database/SqlValue.h"

#include "core/storage/database/Statement.h"

void bindSqlValue(Statement& statement, int index, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The last branch takes whatever the earlier ones did not, here QString. A new
            // alternative in SqlValue would land there too, and compiles only if bindText accepts
            // it.
            if constexpr (std::is_same_v<V, std::monostate>)
                statement.bindNull(index);
            else if constexpr (std::is_same_v<V, qint64>)
                statement.bindInt64(index, v);
            else if constexpr (std::is_same_v<V, double>)
                statement.bindReal(index, v);
            else
                statement.bindText(index, v);
        },
        value);
}

QString sqlValueToString(const SqlValue& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using V = std::decay_t<decltype(v)>;
            // A text value "null" and a real NULL give the same result, so this form cannot be
            // turned back into a value.
            if constexpr (std::is_same_v<V, std::monostate>)
                return QStringLiteral("null");
            else if constexpr (std::is_same_v<V, QString>)
                return v;
            else
                return QString::number(v);
        },
        value);
}
