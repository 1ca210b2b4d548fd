/*
 * Records a write in the outbox and applies the outcome of its sending. record() puts the copy in
 * as being processed; afterwards delivered() or refused() settles and removes it in one
 * transaction, or waits() puts it back in the queue. delivered() looks the row up again by id and
 * leaves the work to settleDelivered(), which first deals with older copies and then with the row
 * itself. The kind of write is known only through the hooks of OutboxTarget, some of which may be
 * unset.
 */
#include "core/sync/OutboxAttempt.h"

#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/OutboxCopies.h"
#include "core/sync/OutboxQueue.h"
#include "core/sync/OutboxTargets.h"
#include "core/sync/SyncLogging.h"

namespace {
Expr outboxRowById(qint64 id) {
    return col::eq(QStringLiteral("id"), id);
}

// Removes the copies of `reference` a recorded save made older, inside the caller's transaction but
// apart from it: when they cannot be removed the caller's writes still stand, and the mark keeps the
// copies from being sent.
bool retireApart(DatabaseSession& session, const OutboxTarget& target, const QString& reference) {
    try {
        // The inner transaction limits a rollback to the retirement, and catching the exception
        // here lets the outer one go on to commit.
        session.transaction(
            [&](DatabaseSession& inner) { OutboxCopies::retireOlder(inner, target, reference); });
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcSyncPush) << "Older copies of a recorded write could not be retired; they are not sent:"
                              << error.what();
    }
    return false;
}
} // namespace

namespace OutboxAttempt {

qint64 record(DatabaseSession& session, const OutboxTarget& target, SyncOutboxTableCompanion copy,
              const QString& school) {
    // Replaces any status the caller put into the copy.
    copy.status = OutboxStatus::processing;
    return OutboxQueue::put(session, target, std::move(copy), school);
}

bool settleDelivered(DatabaseSession& session, const OutboxTarget& target, const SyncOutboxTableData& row,
                     const OutboxDelivery& delivery) {
    bool retired = true;
    if (target.replacesCopies(row)) {
        // The server now holds this copy: an older one sent after it would take it back.
        if (target.gatherOlderCopies)
            target.gatherOlderCopies(session, row);
        // The mark has to be written before the retirement, which reads it to learn how far to go.
        // For row 12 it covers ids up to 11, so the row being settled is not retired with the
        // older ones.
        OutboxCopies::markSuperseded(session, row.targetEntity, row.entityLocalId, row.id - 1);
        retired = retireApart(session, target, row.entityLocalId);
    }
    if (target.settle)
        target.settle(session, row, delivery);
    // The row and the school recorded under its key go last, so both still exist while the settle
    // hook runs.
    session.deleteWhere<SyncOutboxTableData>(outboxRowById(row.id));
    OutboxTenants::forget(session.connection(), row.idempotencyKey);
    return retired;
}

QCoro::Task<bool> delivered(AppDatabase& database, const OutboxTarget& target, qint64 id,
                            std::optional<qint64> remoteId) {
    // Taken once, before the transaction, so whatever the hook updates gets the same time.
    const OutboxDelivery delivery{remoteId, QDateTime::currentDateTime()};
    // The lambda holds references: `delivery` lives in this coroutine's frame until the await is
    // over, but `target` and `database` belong to the caller and must outlive the task.
    const auto deliver = [&target, id, &delivery](DatabaseSession& session) {
        const std::optional<SyncOutboxTableData> row =
            session.selectSingleOrNone<SyncOutboxTableData>(Query{outboxRowById(id), {}, {}});
        // A row that is no longer there leaves nothing to settle and counts as success.
        return row ? settleDelivered(session, target, *row, delivery) : true;
    };
    auto transactionTask = database.transaction(deliver);
    co_return co_await std::move(transactionTask);
}

QCoro::Task<> refused(AppDatabase& database, const OutboxTarget& target, qint64 id) {
    const auto withdraw = [&target, id](DatabaseSession& session) {
        const std::optional<SyncOutboxTableData> row =
            session.selectSingleOrNone<SyncOutboxTableData>(Query{outboxRowById(id), {}, {}});
        if (!row)
            return;
        // Deleted before the hook runs, so a hook that searches the outbox no longer finds this
        // copy; the values read above are still at hand. The missing delivery tells the hook that
        // the server did not take the write.
        session.deleteWhere<SyncOutboxTableData>(outboxRowById(id));
        if (target.settle)
            target.settle(session, *row, std::nullopt);
        OutboxTenants::forget(session.connection(), row->idempotencyKey);
    };
    auto transactionTask = database.transaction(withdraw);
    co_await std::move(transactionTask);
}

QCoro::Task<> waits(AppDatabase& database, qint64 id, std::optional<QString> doubt) {
    SyncOutboxTableCompanion change;
    change.status = OutboxStatus::queued;
    if (doubt) {
        // Assigned, not added: whatever count stood there becomes 1. Without a doubt neither this
        // field nor the error is set.
        change.retryCount = qint64{1};
        change.lastError = std::optional<QString>(*doubt);
    }
    auto updateTask = database.updateOutboxRow(id, change);
    co_await std::move(updateTask);
}

} // namespace OutboxAttempt
