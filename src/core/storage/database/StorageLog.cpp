/*
 * Defines the logging category whose messages are filtered as "app.storage".
 */
#include "core/storage/database/StorageLog.h"

Q_LOGGING_CATEGORY(lcStorage, "app.storage")
