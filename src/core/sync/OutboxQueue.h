#pragma once

#include "core/storage/database/SyncOutboxTable.h"

#include <QString>

class DatabaseSession;
struct OutboxTarget;

// The one way a write enters the outbox, and the rule for copies that replace each other. A copy's
// key is its target and its reference (entity_local_id), which names the school and what it writes
// whole: a register of a day and section, a marks sheet of an exam schedule. A newer copy of a key
// is written in the same transaction that makes every older copy of that key superseded: the ones
// that never left go at once, and the rest (sent before, on their way, in doubt, set aside) are
// marked, so none of them is ever sent again whatever becomes of the newer one; a pass retires them.
namespace OutboxQueue {

// Inside the writer's transaction, after its local rows are written: `copy` goes into the outbox
// under `school` (empty: a write that carries no school's records) with the status it holds.
// Answers its id.
qint64 put(DatabaseSession& session, const OutboxTarget& target, SyncOutboxTableCompanion copy,
           const QString& school);

// The copies of `copy`'s key already in the outbox, newest first: what a newer copy supersedes.
QList<SyncOutboxTableData> olderCopies(DatabaseSession& session, const QString& targetName,
                                       const QString& reference);

} // namespace OutboxQueue
