#pragma once

#include "core/sync/OutboxTargets.h"

// The outbox targets of every feature that queues writes: what their delivery means for its rows,
// under which school they go and whether their copies replace each other.
OutboxTargets featureOutboxTargets();
