/*
 * Keeps one number per pair of entity name and local id, in a table that these functions create,
 * raise, read and delete from with SQL of their own. They run directly on the connection, so they
 * take part in a transaction open on it, but DatabaseSession's write listener is not told of the
 * change.
 */
#include "core/storage/database/OutboxRecorded.h"

#include "core/storage/database/Connection.h"

namespace OutboxRecorded {

QString createTableStatement() {
    // In these raw strings the last "(" before the closing mark is part of the SQL and opens the
    // column list.
    return QStringLiteral(
        R"(CREATE TABLE IF NOT EXISTS "sync_outbox_recorded_table" ()"
        R"("entity_name" TEXT NOT NULL, "entity_local_id" TEXT NOT NULL, )"
        R"("recorded_through" INTEGER NOT NULL, PRIMARY KEY ("entity_name", "entity_local_id"));)");
}

void record(Connection& connection, const QString& target, const QString& reference, qint64 through) {
    // Inside DO UPDATE the bare column is the stored value and "excluded" the new one. With 12
    // stored, recording 9 leaves 12 and recording 15 gives 15, so calls may come in any order.
    Statement statement = connection.prepare(QStringLiteral(
        R"(INSERT INTO "sync_outbox_recorded_table" ("entity_name", "entity_local_id", "recorded_through") )"
        R"(VALUES (?, ?, ?) ON CONFLICT ("entity_name", "entity_local_id") DO UPDATE SET "recorded_through" = )"
        R"(MAX("recorded_through", "excluded"."recorded_through");)"));
    statement.bindText(1, target);
    statement.bindText(2, reference);
    statement.bindInt64(3, through);
    statement.step();
}

std::optional<qint64> read(Connection& connection, const QString& target, const QString& reference) {
    Statement statement =
        connection.prepare(QStringLiteral(R"(SELECT "recorded_through" FROM "sync_outbox_recorded_table" )"
                                          R"(WHERE "entity_name" = ? AND "entity_local_id" = ?;)"));
    statement.bindText(1, target);
    statement.bindText(2, reference);
    // Both key columns are matched, so there is one row at most and a single step is enough.
    if (!statement.step())
        return std::nullopt;
    return statement.columnInt64(0);
}

void forget(Connection& connection, const QString& target, const QString& reference) {
    Statement statement = connection.prepare(QStringLiteral(
        R"(DELETE FROM "sync_outbox_recorded_table" WHERE "entity_name" = ? AND "entity_local_id" = ?;)"));
    statement.bindText(1, target);
    statement.bindText(2, reference);
    statement.step();
}

} // namespace OutboxRecorded
