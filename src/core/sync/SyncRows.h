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

// Rows whose local change the server has not accepted yet.
inline Expr isPending() {
    return col::isIn(QStringLiteral("sync_status"),
                     {QStringLiteral("pending_insert"), QStringLiteral("pending_update")});
}
inline bool isPendingStatus(const QString& status) {
    return status == QLatin1String("pending_insert") || status == QLatin1String("pending_update");
}

// Outbox rows whose write may still reach the server: waiting, or being sent now.
inline Expr isOnItsWay() {
    return col::isIn(QStringLiteral("status"), {OutboxStatus::queued, OutboxStatus::processing});
}
} // namespace SyncRows
