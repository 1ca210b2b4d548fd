#pragma once

#include <QString>

class DatabaseSession;
struct OutboxTarget;
struct SyncOutboxTableData;

// Copies of one entity that replace each other (OutboxTarget::turn): once the server has recorded a
// save of the entity, every copy queued before it would take the server back to older values. The
// recording is marked first, so no such copy is sent even while it cannot be removed; then the copies
// are retired.
namespace OutboxCopies {

// The highest outbox id given so far: every write queued until now has an id up to it.
qint64 lastQueuedId(DatabaseSession& session);

// The server has recorded a save of `reference` (of `target`) newer than every copy of it with an id
// up to `through`.
void markRecorded(DatabaseSession& session, const QString& target, const QString& reference, qint64 through);

// Whether the server has recorded a save of `row`'s entity newer than `row`.
bool isSuperseded(DatabaseSession& session, const SyncOutboxTableData& row);

// Removes every copy of `reference` (of `target`) that a marked recording made older, whatever
// became of it (never sent, in doubt, set aside, refused); the rows they held stop waiting, and the
// mark goes with the last of them. Answers how many were removed.
int retireOlder(DatabaseSession& session, const OutboxTarget& target, const QString& reference);

} // namespace OutboxCopies
