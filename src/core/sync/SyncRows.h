#pragma once

#include <QString>

// Names every synchronised table shares: its local key column and the status of a row the server holds.
namespace SyncRows {
inline const QString localIdColumn = QStringLiteral("local_id");
inline const QString syncedStatus = QStringLiteral("synced");
} // namespace SyncRows
