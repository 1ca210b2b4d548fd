/*
 * Stores one tenant id per idempotency key, with functions to create the table, add an entry, look
 * it up and delete it. Each prepares its own statement on the given connection, so it belongs to
 * whatever transaction is open there.
 */
#include "core/storage/database/OutboxTenants.h"

#include "core/storage/database/Connection.h"

namespace OutboxTenants {

QString createTableStatement() {
    return QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "sync_outbox_tenants_table" ()"
                          R"("idempotency_key" TEXT NOT NULL PRIMARY KEY, "tenant_id" TEXT NOT NULL);)");
}

// A plain INSERT with no conflict clause: a second record for the same key violates the primary
// key and does not replace the stored tenant.
void record(Connection& connection, const QString& idempotencyKey, const QString& tenantId) {
    Statement statement = connection.prepare(QStringLiteral(
        R"(INSERT INTO "sync_outbox_tenants_table" ("idempotency_key", "tenant_id") VALUES (?, ?);)"));
    statement.bindText(1, idempotencyKey);
    statement.bindText(2, tenantId);
    statement.step();
}

std::optional<QString> read(Connection& connection, const QString& idempotencyKey) {
    Statement statement = connection.prepare(QStringLiteral(
        R"(SELECT "tenant_id" FROM "sync_outbox_tenants_table" WHERE "idempotency_key" = ?;)"));
    statement.bindText(1, idempotencyKey);
    // A missing entry gives none, which stays distinct from an entry whose tenant id is an empty
    // string.
    if (!statement.step())
        return std::nullopt;
    return statement.columnText(0);
}

void forget(Connection& connection, const QString& idempotencyKey) {
    Statement statement = connection.prepare(
        QStringLiteral(R"(DELETE FROM "sync_outbox_tenants_table" WHERE "idempotency_key" = ?;)"));
    statement.bindText(1, idempotencyKey);
    statement.step();
}

} // namespace OutboxTenants
