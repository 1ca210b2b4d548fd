#pragma once

#include "core/storage/database/SyncOutboxTable.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// What a save tells whoever made it: its words, and how they read.
struct SaveOutcome {
    enum class Tone { success, warning, error };
    Tone tone = Tone::success;
    QString text;

    bool operator==(const SaveOutcome&) const = default;
};

// Where a queued write stands, in the order in which it needs whoever saved it.
enum class QueuedWriteState {
    waiting,  // not tried yet, or held back before it left
    inDoubt,  // sent, but its answer was lost: it goes again and is confirmed when the server answers
    refused,  // the server refused it
    setAside, // it may or may not have reached the server and is sent no more until someone decides
};

QueuedWriteState queuedWriteStateOf(const SyncOutboxTableData& row);

// A save's queued write, read back after the pass that followed the save.
struct QueuedReadBack {
    bool read = false;                         // false: the queue could not be read
    std::optional<SyncOutboxTableData> queued; // none: it was delivered
};

// Awaits `reading`, the store's read of the save's queued write; a read that fails is logged and
// told as not read, never as a write that waits.
QCoro::Task<QueuedReadBack> readBackQueued(QCoro::Task<std::optional<SyncOutboxTableData>> reading);

// The words the saves of a whole sheet or register share.
namespace savewords {
// `what` ("the register of 3 students") was sent without a usable answer and is kept here.
QString inDoubt(const QString& what);
// `what` ("This register") may or may not have reached the server and is sent no more.
QString setAside(const QString& what);
} // namespace savewords
