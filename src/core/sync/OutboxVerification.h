#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class AppDatabase;
class OutboxTargets;
struct SyncOutboxTableData;

// The two ways out for a queued write set aside for verification (a sensitive write whose outcome is
// unknown): send it again or discard it. Both act only on a row that is still set aside.
namespace OutboxVerification {

enum class SendAgain {
    queued,      // back to the queue
    newerCopy,   // a newer copy of the same entity goes instead (queued again when it was set aside)
    notSetAside, // the row is gone or no longer set aside
};

// Back to the queue with its stored idempotency key and its retry count: the next ordinary pass
// sends it, and a server that applied it before recognises the key. A copy that a newer copy of
// its entity replaces (OutboxTarget::turn) is never sent before that one, whose replay the server
// might answer without applying it again: the newest copy goes instead, and this one stays set
// aside until the newer is recorded and retires it.
QCoro::Task<SendAgain> sendAgain(AppDatabase& database, const OutboxTargets& targets, qint64 id);

// Removes the row from the outbox for good. The local rows it carried keep their values but stop
// waiting to be sent (OutboxLocalRows::release). False when the row is gone or no longer set aside.
QCoro::Task<bool> discard(AppDatabase& database, const OutboxTargets& targets, qint64 id);

// What the row would send, for the confirmation before it is discarded: what it holds in the
// office's words, method, endpoint, key and the payload (a long payload cut short).
QString describe(const OutboxTargets& targets, const SyncOutboxTableData& row);

} // namespace OutboxVerification
