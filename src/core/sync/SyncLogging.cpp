/*
 * Defines the categories that let push, pull and engine messages be filtered separately.
 */
#include "core/sync/SyncLogging.h"

Q_LOGGING_CATEGORY(lcSyncPush, "app.sync.push")
Q_LOGGING_CATEGORY(lcSyncPull, "app.sync.pull")
Q_LOGGING_CATEGORY(lcSyncEngine, "app.sync.engine")
