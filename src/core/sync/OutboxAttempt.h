#pragma once

#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxLocalRows.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class AppDatabase;
class DatabaseSession;
struct OutboxTarget;

// One sending of a write that has an offline path, and how its answer settles it. Such a write is
// recorded in the outbox before its request leaves, online or not, in the writer's transaction with
// its local rows: from then on it is the newest copy of its entity, so no older copy is sent, and a
// process that ends before the answer is settled leaves it for the next pass, which sends it again
// under its own key (the server recognises the repeat). The answer then settles it in one
// transaction: the store never holds the answer half applied. Should that transaction fail, the copy
// stays and the next pass settles it the same way.
namespace OutboxAttempt {

// Inside the writer's transaction: `copy` goes into the outbox under `school` as on its way
// (OutboxQueue::put). Answers its id.
qint64 record(DatabaseSession& session, const OutboxTarget& target, SyncOutboxTableCompanion copy,
              const QString& school);

// The server accepted `row`, inside the caller's transaction: for copies that replace each other the
// recording is marked and the older copies retired (apart, so a failure leaves them marked and never
// sent); the local rows take the delivery; the row goes. Answers false when older copies were kept.
bool settleDelivered(DatabaseSession& session, const OutboxTarget& target, const SyncOutboxTableData& row,
                     const OutboxDelivery& delivery);

// The server recorded the attempt `id`: settleDelivered in one transaction. Answers false when older
// copies were kept; a failure of the transaction reaches the caller, and the copy stays recorded.
QCoro::Task<bool> delivered(AppDatabase& database, const OutboxTarget& target, qint64 id,
                            std::optional<qint64> remoteId);

// The server refused the attempt `id`: the copy goes and the rows it held stop waiting for it.
QCoro::Task<> refused(AppDatabase& database, const OutboxTarget& target, qint64 id);

// The attempt `id` did not leave (`doubt` none) or its answer was lost (`doubt` the failure): it
// waits in the outbox for a pass, counted as sent once when in doubt.
QCoro::Task<> waits(AppDatabase& database, qint64 id, std::optional<QString> doubt);

} // namespace OutboxAttempt
