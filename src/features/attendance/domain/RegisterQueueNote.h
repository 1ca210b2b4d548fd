#pragma once

#include "core/storage/database/SyncOutboxTable.h"

#include <QList>
#include <QString>

// What the register page tells the teacher about a register that waits in the outbox (its writes
// among `outbox`, found by the register's `reference`; the newest copy, which decides what the server
// ends with): that it is being sent, was set aside or refused, that it may already be saved, or that
// it waits here; and that an older copy set aside never goes before it. Empty when nothing of it
// waits.
QString registerQueueNote(const QList<SyncOutboxTableData>& outbox, const QString& reference);
