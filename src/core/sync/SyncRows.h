#pragma once

#include "core/storage/database/Query.h"
#include "core/storage/database/SyncOutboxTable.h"

#include <QString>

// Names every synchronised table shares: its local key column and the status of a row the server holds.
namespace SyncRows {
inline const QString localIdColumn = QStringLiteral("local_id");
inline const QString syncedStatus = QStringLiteral("synced");
// A row whose values are older than what the server holds (a queued copy of it was retired unsent
// after a newer save was recorded): it waits for nothing, and the next pull replaces it.
inline const QString staleStatus = QStringLiteral("stale");

// Statuses of a row whose local change the server has not accepted yet.
inline const QString pendingInsertStatus = QStringLiteral("pending_insert");
inline const QString pendingUpdateStatus = QStringLiteral("pending_update");

// Rows whose local change the server has not accepted yet.
inline Expr isPending() {
    return col::isIn(QStringLiteral("sync_status"), {pendingInsertStatus, pendingUpdateStatus});
}
inline bool isPendingStatus(const QString& status) {
    return status == pendingInsertStatus || status == pendingUpdateStatus;
}

// Outbox rows whose write may still reach the server: waiting, or being sent now.
inline Expr isOnItsWay() {
    return col::isIn(QStringLiteral("status"), {OutboxStatus::queued, OutboxStatus::processing});
}
} // namespace SyncRows
