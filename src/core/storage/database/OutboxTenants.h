#pragma once

#include <QString>
#include <optional>

class Connection;

// The school a queued write was made under, kept in a table of its own beside the outbox (whose
// rows name no school) for writes whose payload cannot always name it: a marks sheet without
// students names no local row. Keyed by the write's idempotency key.
namespace OutboxTenants {

inline const QString tableName = QStringLiteral("sync_outbox_tenants_table");

QString createTableStatement();
void record(Connection& connection, const QString& idempotencyKey, const QString& tenantId);
// None for a write queued without one (by an older client, or a target that keeps none).
std::optional<QString> read(Connection& connection, const QString& idempotencyKey);
void forget(Connection& connection, const QString& idempotencyKey);

} // namespace OutboxTenants
