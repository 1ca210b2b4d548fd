/*
 * Keeps one row per school and table in SQLite, holding the newest server time its ended pulls
 * have brought. The two readers share one lookup and take different things from it: one wants the
 * stored time, the other only whether the row exists. The write that ends a pull creates or
 * updates the row, so a row with a NULL time still counts as an ended pull.
 */
#include "core/storage/database/PullWatermarks.h"

#include "core/storage/database/Connection.h"
#include "core/storage/database/SqlValue.h"

namespace PullWatermarks {

QString createTableStatement() {
    return QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "sync_watermarks_table" ()"
                          R"("tenant_id" TEXT NOT NULL, "table_name" TEXT NOT NULL, )"
                          R"("server_updated_at" INTEGER, PRIMARY KEY ("tenant_id", "table_name"));)");
}

namespace {
Statement selectRow(Connection& connection, const QString& school, const QString& table) {
    Statement statement =
        connection.prepare(QStringLiteral(R"(SELECT "server_updated_at" FROM "sync_watermarks_table" )"
                                          R"(WHERE "tenant_id" = ? AND "table_name" = ?;)"));
    statement.bindText(1, school);
    statement.bindText(2, table);
    return statement;
}
} // namespace

std::optional<QDateTime> read(Connection& connection, const QString& school, const QString& table) {
    Statement statement = selectRow(connection, school, table);
    // The step must come first, as a column can be read only while a row is ready. A missing row
    // and a NULL time both give none.
    if (!statement.step() || statement.isNull(0))
        return std::nullopt;
    return dateTimeFromSeconds(statement.columnInt64(0));
}

bool hasEnded(Connection& connection, const QString& school, const QString& table) {
    Statement statement = selectRow(connection, school, table);
    return statement.step();
}

// Stored 200 with newest 150 stays 200, and stored NULL with 150 becomes 150. With stored 200 and
// no newest, MAX gives NULL and COALESCE falls back to 200.
void advance(Connection& connection, const QString& school, const QString& table,
             const std::optional<QDateTime>& newest) {
    // MAX of SQL gives NULL when either side is NULL: an empty side keeps the other.
    Statement statement = connection.prepare(QStringLiteral(
        R"(INSERT INTO "sync_watermarks_table" ("tenant_id", "table_name", "server_updated_at") )"
        R"(VALUES (?, ?, ?) ON CONFLICT ("tenant_id", "table_name") DO UPDATE SET "server_updated_at" = )"
        R"(COALESCE(MAX("server_updated_at", excluded."server_updated_at"), "server_updated_at", )"
        R"(excluded."server_updated_at");)"));
    statement.bindText(1, school);
    statement.bindText(2, table);
    if (newest)
        statement.bindInt64(3, dateTimeToSeconds(*newest));
    else
        statement.bindNull(3);
    statement.step();
}

} // namespace PullWatermarks
