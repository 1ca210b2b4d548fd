#pragma once

#include "core/storage/database/Query.h"
#include "core/storage/database/SyncOutboxTable.h"

#include <QString>

// Names every synchronised table shares: its local key column and the status of a row the server holds.
namespace SyncRows {
inline const QString localIdColumn = QStringLiteral("local_id");
inline const QString syncedStatus = QStringLiteral("synced");

// Rows whose local change the server has not accepted yet.
inline Expr isPending() {
    return col::isIn(QStringLiteral("sync_status"),
                     {QStringLiteral("pending_insert"), QStringLiteral("pending_update")});
}

// Outbox rows whose write may still reach the server: waiting, or being sent now.
inline Expr isOnItsWay() {
    return col::isIn(QStringLiteral("status"), {OutboxStatus::queued, OutboxStatus::processing});
}
} // namespace SyncRows
