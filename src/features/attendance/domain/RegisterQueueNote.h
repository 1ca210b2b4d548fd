#pragma once

#include "core/storage/database/SyncOutboxTable.h"

#include <QList>
#include <QString>

// What the register page tells the teacher about a register that waits in the outbox (its writes
// among `outbox`, found by the register's `reference`; the one that most needs the teacher): that it
// was set aside or refused, that it may already be saved, or that it waits here. Empty when nothing
// of it waits.
QString registerQueueNote(const QList<SyncOutboxTableData>& outbox, const QString& reference);
