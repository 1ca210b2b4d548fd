#pragma once

#include <QString>

// What the synchronisation engine reports to the interface.
enum class SyncStatus {
    online,  // the last pass completed, or the network came back with no pass due
    syncing, // a pass is running
    offline, // no network, or a pass found no connection
    error,   // the last pass stopped on a transient push failure or an unexpected failure
};

// "online", "syncing", "offline", "error".
inline QString syncStatusName(SyncStatus status) {
    switch (status) {
    case SyncStatus::online:
        return QStringLiteral("online");
    case SyncStatus::syncing:
        return QStringLiteral("syncing");
    case SyncStatus::offline:
        return QStringLiteral("offline");
    case SyncStatus::error:
        return QStringLiteral("error");
    }
    return {};
}

// "SyncStatus.online" and so on.
inline QString syncStatusToString(SyncStatus status) {
    return QStringLiteral("SyncStatus.") + syncStatusName(status);
}
