/*
 * Sends a set-aside row again or discards it, and describes a row for that choice. sendAgain and
 * discard each read the row and change it within one transaction, and both find it through
 * setAsideRow, so a row that is gone or has another status is left untouched. Both tasks keep
 * references to the database and the targets, which must outlive them.
 */
#include "core/sync/OutboxVerification.h"

#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/OutboxCopies.h"
#include "core/sync/OutboxLocalRows.h"
#include "core/sync/OutboxReplay.h"
#include "core/sync/OutboxSummary.h"
#include "core/sync/OutboxTargets.h"
#include "core/utils/DisplayText.h"

namespace {
constexpr qsizetype kShownPayload = 600;

Expr setAsideRow(qint64 id) {
    return col::eq(QStringLiteral("id"), id) &&
           col::eq(QStringLiteral("status"), OutboxStatus::outcomeUnknown);
}
} // namespace

namespace OutboxVerification {

QCoro::Task<SendAgain> sendAgain(AppDatabase& database, const OutboxTargets& targets, qint64 id) {
    const auto requeue = [&targets, id](DatabaseSession& session) {
        const std::optional<SyncOutboxTableData> row =
            session.selectSingleOrNone<SyncOutboxTableData>(Query{setAsideRow(id), {}, {}});
        if (!row)
            return SendAgain::notSetAside;
        const OutboxTarget* target = targets.find(row->targetEntity);
        std::optional<SyncOutboxTableData> newer;
        if (target && target->replacesCopies(*row))
            newer = OutboxCopies::newerCopyOf(session, *row);
        const qint64 sent = newer ? newer->id : id;
        SyncOutboxTableCompanion change;
        change.status = OutboxStatus::queued;
        change.lastError = std::optional<QString>(OutboxReplay::sentAgainNote());
        // The status is tested again because the newer copy may already be queued or on its way,
        // and then nothing changes. If row 5 has a newer copy 9, only 9 can be requeued here, and
        // 5 keeps its status.
        session.update(change, setAsideRow(sent));
        return newer ? SendAgain::newerCopy : SendAgain::queued;
    };
    auto transactionTask = database.transaction(requeue);
    co_return co_await std::move(transactionTask);
}

QCoro::Task<bool> discard(AppDatabase& database, const OutboxTargets& targets, qint64 id) {
    const auto remove = [&targets, id](DatabaseSession& session) {
        const std::optional<SyncOutboxTableData> row =
            session.selectSingleOrNone<SyncOutboxTableData>(Query{setAsideRow(id), {}, {}});
        if (!row)
            return false;
        // The row leaves the outbox before its local rows are released, so release no longer finds
        // it there. The steps below work from the copy read above.
        session.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), id));
        OutboxLocalRows::release(session, targets, *row);
        OutboxTenants::forget(session.connection(), row->idempotencyKey);
        return true;
    };
    auto transactionTask = database.transaction(remove);
    co_return co_await std::move(transactionTask);
}

QString describe(const OutboxTargets& targets, const SyncOutboxTableData& row) {
    QString payload = row.payloadJson;
    // A payload of exactly 600 characters is shown whole; a longer one keeps its first 600 and
    // gains the ellipsis.
    if (payload.size() > kShownPayload)
        payload = payload.left(kShownPayload) + QStringLiteral("…");
    // One arg call fills all the places at once, so a "%1" inside the payload or endpoint stays
    // plain text.
    return QStringLiteral("%1\n%2 %3\nKey: %4\nCreated: %5\n\n%6")
        .arg(OutboxSummary::of(targets, row), row.httpMethod, row.endpoint, row.idempotencyKey,
             display::timestamp(row.createdAt), payload);
}

} // namespace OutboxVerification
