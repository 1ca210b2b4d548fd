#pragma once

#include <QString>
#include <optional>

class Connection;

// For writes whose copies replace each other (a register saved again), the newest outbox id that
// the server's recording of an entity covers: every copy of it queued up to that id is older than
// what the server holds and is never sent. Kept beside the outbox, keyed by the target and the
// entity reference, until no such copy is left.
namespace OutboxRecorded {

inline const QString tableName = QStringLiteral("sync_outbox_recorded_table");

QString createTableStatement();
// Raises the mark of `target` and `reference` to `through`; a higher mark stays.
void record(Connection& connection, const QString& target, const QString& reference, qint64 through);
// None when the server's recording of it is not marked.
std::optional<qint64> read(Connection& connection, const QString& target, const QString& reference);
void forget(Connection& connection, const QString& target, const QString& reference);

} // namespace OutboxRecorded
