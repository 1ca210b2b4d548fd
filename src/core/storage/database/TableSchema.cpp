/*
 * Turns column descriptors into SQL column definitions, converts stored SQL values to field types,
 * and checks column maps before a write. The header's templates call in here for work that doesn't
 * depend on the row type: mapRow goes through fromSql, and validateCompanion reaches
 * validateColumnMap only once its bit masks show a required slot missing. Values that can't be
 * written raise InvalidDataException; a NULL read from a NOT NULL column raises StoreException.
 */
#include "core/storage/database/TableSchema.h"

#include "core/storage/database/Query.h"

QString ColumnInfo::sqlType() const {
    switch (type) {
    case ColumnType::text:
        return QStringLiteral("TEXT");
    case ColumnType::real:
        return QStringLiteral("REAL");
    // Date-times (as whole seconds) and booleans (as 0 or 1) are bound as integers too.
    default:
        return QStringLiteral("INTEGER");
    }
}

QString ColumnInfo::definition() const {
    QString sql = quoteIdentifier(name) + QLatin1Char(' ') + sqlType();
    sql += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (hasDefault())
        sql += QStringLiteral(" DEFAULT ") + defaultSql;
    if (!constraint.isEmpty())
        sql += QLatin1Char(' ') + constraint;
    return sql;
}

QString FieldIo<QString>::fromSql(const SqlValue& v) {
    return sqlValueToString(v);
}

// Date-times and booleans convert through this as well. A real is cut toward zero (2.9 gives 2);
// unparsable text and NULL give 0, which is why mapRow rejects NULL for a NOT NULL column first.
qint64 FieldIo<qint64>::fromSql(const SqlValue& v) {
    if (const auto* i = std::get_if<qint64>(&v))
        return *i;
    if (const auto* d = std::get_if<double>(&v))
        return static_cast<qint64>(*d);
    if (const auto* s = std::get_if<QString>(&v))
        return s->toLongLong();
    return 0;
}

double FieldIo<double>::fromSql(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<qint64>(&v))
        return static_cast<double>(*i);
    if (const auto* s = std::get_if<QString>(&v))
        return s->toDouble();
    return 0;
}

void FieldIo<QDateTime>::bind(Statement& s, int i, const QDateTime& v, const ColumnInfo& column) {
    // An invalid date-time has no instant; storing some arbitrary number in its place would be lost data.
    if (!v.isValid())
        throw InvalidDataException(QStringLiteral("An invalid date-time can't be written to ") +
                                   column.field);
    s.bindInt64(i, dateTimeToSeconds(v));
}

namespace schema {

void throwNullInNotNullColumn(const char* table, const char* column) {
    throw StoreException(QStringLiteral("Unexpected NULL in the non-nullable column %1.%2")
                             .arg(QString::fromUtf8(table), QString::fromUtf8(column)));
}

QString validationMessage(const QString& textForm, const QStringList& failures) {
    QString message =
        QStringLiteral("Sorry, ") + textForm + QStringLiteral(" cannot be used for that because: \n");
    for (const QString& failure : failures)
        message += QStringLiteral("• ") + failure + QLatin1Char('\n');
    return message;
}

void validateColumnMap(const std::vector<ColumnInfo>& columns, const ColumnMap& values, bool isInserting,
                       const QString& textForm) {
    // Collected rather than thrown one by one, so the message names every failing column.
    QStringList failures;
    for (const ColumnInfo& column : columns) {
        const auto it = std::find_if(values.begin(), values.end(),
                                     [&](const auto& entry) { return entry.first == column.name; });
        // A null entry and a missing one differ: null fails in a NOT NULL column even when it has
        // a default, while a missing entry fails only on insert, so an update may carry just the
        // columns it changes.
        if (it != values.end()) {
            if (!column.nullable && std::holds_alternative<std::monostate>(it->second))
                failures << column.field +
                                QStringLiteral(
                                    ": This column is not nullable and doesn't have a default value. "
                                    "Null fields thus can't be inserted.");
        } else if (isInserting && column.requiredOnInsert()) {
            failures << column.field + QStringLiteral(": This value was required, but isn't present");
        }
    }
    if (!failures.isEmpty())
        throw InvalidDataException(validationMessage(textForm, failures));
}

} // namespace schema
