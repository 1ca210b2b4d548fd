/*
 * Builds the SQL that creates a table from its column list and primary key names.
 */
#include "core/storage/database/Table.h"

#include "core/storage/database/Query.h"

QString TableInfo::createTableStatement() const {
    QStringList definitions;
    bool keyInColumn = false;
    for (const ColumnInfo& column : columns()) {
        definitions << column.definition();
        keyInColumn = keyInColumn || column.autoIncrement;
    }
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(actualTableName()) +
                  QStringLiteral(" (") + definitions.join(QStringLiteral(", "));
    // An AUTOINCREMENT constraint has to sit on a column already declared PRIMARY KEY, and SQLite
    // rejects a second primary key, so the table-level clause is left out then.
    if (!keyInColumn) {
        QStringList keys;
        for (const QString& key : primaryKey())
            keys << quoteIdentifier(key);
        sql += QStringLiteral(", PRIMARY KEY (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return sql + QStringLiteral(");");
}
