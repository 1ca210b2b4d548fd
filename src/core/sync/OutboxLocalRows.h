#pragma once

#include "core/storage/database/DatabaseSession.h"
#include "core/sync/SyncRows.h"

#include <QDateTime>
#include <optional>

class OutboxTargets;
struct SyncOutboxTableData;

// What the server's acceptance of a write tells the local rows it carried.
struct OutboxDelivery {
    std::optional<qint64> remoteId; // none: the answer named no id, and the known one stays
    QDateTime at;
};

// The one step by which the local rows a queued write holds stop waiting for it, whatever its target,
// whether the write was delivered or will never be sent (discarded, or retired by a later save).
namespace OutboxLocalRows {

// Delivered (`delivery` given): the rows the write covered are marked synced with the server's id and
// time. Released unsent (none): those still pending are marked synced without a time, so the next
// pull brings the server's values over them. Either way a row that another queued write still
// carries keeps waiting for that one. Each target settles its own rows; an unknown target has none.
void settle(DatabaseSession& session, const OutboxTargets& targets, const SyncOutboxTableData& row,
            const std::optional<OutboxDelivery>& delivery);

inline void release(DatabaseSession& session, const OutboxTargets& targets, const SyncOutboxTableData& row) {
    settle(session, targets, row, std::nullopt);
}

// Another queued or in-flight write of the same target and entity reference as `row`.
bool anotherWriteCarries(DatabaseSession& session, const SyncOutboxTableData& row);

// The settling of a write of one entity row, named by the outbox row's entity local id, in the
// table of `Companion`.
template <typename Companion>
void settleEntityRow(DatabaseSession& session, const SyncOutboxTableData& row,
                     const std::optional<OutboxDelivery>& delivery) {
    Companion change;
    change.syncStatus = SyncRows::syncedStatus;
    Expr where = col::eq(SyncRows::localIdColumn, row.entityLocalId);
    if (delivery) {
        // An answer without an id says nothing about the row's server id: the known one stays.
        if (delivery->remoteId)
            change.remoteId = delivery->remoteId;
        change.lastSyncedAt = std::optional<QDateTime>(delivery->at);
    } else {
        if (anotherWriteCarries(session, row))
            return;
        where = where && SyncRows::isPending();
    }
    session.update(change, where);
}

} // namespace OutboxLocalRows
