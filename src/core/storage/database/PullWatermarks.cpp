#include "core/storage/database/PullWatermarks.h"

#include "core/storage/database/Connection.h"
#include "core/storage/database/SqlValue.h"

namespace PullWatermarks {

QString createTableStatement() {
    return QStringLiteral(
        R"(CREATE TABLE IF NOT EXISTS "sync_watermarks_table" ()"
        R"("table_name" TEXT NOT NULL PRIMARY KEY, "server_updated_at" INTEGER NOT NULL);)");
}

std::optional<QDateTime> read(Connection& connection, const QString& table) {
    Statement statement = connection.prepare(
        QStringLiteral(R"(SELECT "server_updated_at" FROM "sync_watermarks_table" WHERE "table_name" = ?;)"));
    statement.bindText(1, table);
    if (!statement.step())
        return std::nullopt;
    return dateTimeFromSeconds(statement.columnInt64(0));
}

void advance(Connection& connection, const QString& table, const QDateTime& serverTime) {
    Statement statement = connection.prepare(QStringLiteral(
        R"(INSERT INTO "sync_watermarks_table" ("table_name", "server_updated_at") VALUES (?, ?) )"
        R"(ON CONFLICT ("table_name") DO UPDATE SET "server_updated_at" = )"
        R"(MAX("server_updated_at", excluded."server_updated_at");)"));
    statement.bindText(1, table);
    statement.bindInt64(2, dateTimeToSeconds(serverTime));
    statement.step();
}

} // namespace PullWatermarks
