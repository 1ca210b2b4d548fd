/*
 * Defines the logging category that filter rules address as "app.network".
 */
#include "core/network/NetworkLogging.h"

Q_LOGGING_CATEGORY(lcNetwork, "app.network")
