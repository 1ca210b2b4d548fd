#pragma once

#include <QString>
#include <optional>

class DatabaseSession;
struct OutboxTarget;
struct SyncOutboxTableData;

// Copies of one entity that replace each other (OutboxTarget::turn). A newer copy is recorded here
// before its request leaves (OutboxQueue), and from then on every copy queued before it would take
// the server back to older values: it is marked superseded in the same transaction, and once the
// server has recorded a save of the entity the mark covers every copy before that one too. The mark
// comes first, so no such copy is sent even while it cannot be removed; then the copies are retired.
namespace OutboxCopies {

// A newer save of `reference` (of `target`) than every copy of it with an id up to `through` is
// recorded here or by the server: none of those copies is sent again.
void markSuperseded(DatabaseSession& session, const QString& target, const QString& reference,
                    qint64 through);

// Whether a save of `row`'s entity newer than `row` is recorded here or by the server.
bool isSuperseded(DatabaseSession& session, const SyncOutboxTableData& row);

// The newest copy of `row`'s entity queued after it that may still reach the server or already did:
// waiting, being sent, or set aside in doubt. While there is one, `row` is never sent: it would reach
// the server after newer values, and a replay of the newer copy that the server recognises by its key
// would not put them back. A copy the server refused carries nothing the server holds.
std::optional<SyncOutboxTableData> newerCopyOf(DatabaseSession& session, const SyncOutboxTableData& row);

// Removes every copy of `reference` (of `target`) that a marked recording made older, whatever
// became of it (never sent, in doubt, set aside, refused); the rows they held stop waiting, and the
// mark goes with the last of them. Answers how many were removed.
int retireOlder(DatabaseSession& session, const OutboxTarget& target, const QString& reference);

} // namespace OutboxCopies
