/*
 * Sorts an outbox row into the state a user is told about, reads a save's row back without letting
 * a std::exception escape, and builds the sentences for unsettled writes.
 */
#include "core/sync/SaveOutcome.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSaveOutcome, "app.sync.save")

QueuedWriteState queuedWriteStateOf(const SyncOutboxTableData& row) {
    if (row.status == OutboxStatus::outcomeUnknown)
        return QueuedWriteState::setAside;
    if (row.status == OutboxStatus::failed)
        return QueuedWriteState::refused;
    // The status is tested first, so the retry count matters only for a row neither set aside nor
    // refused: with 0 retries it is waiting, with 2 it is in doubt.
    return row.retryCount > 0 ? QueuedWriteState::inDoubt : QueuedWriteState::waiting;
}

QCoro::Task<QueuedReadBack> readBackQueued(QCoro::Task<std::optional<SyncOutboxTableData>> reading) {
    QueuedReadBack back;
    try {
        back.queued = co_await std::move(reading);
        // Set only once the await has returned: a read that throws leaves this false, so its empty
        // row is not mistaken for a delivery.
        back.read = true;
    } catch (const std::exception& error) {
        qCWarning(lcSaveOutcome) << "The queue could not be read after a save:" << error.what();
    }
    co_return back;
}

namespace savewords {

QString inDoubt(const QString& what) {
    return QStringLiteral("The server did not confirm %1: it may already be saved. It is kept on this "
                          "computer and will be confirmed when the server answers.")
        .arg(what);
}

QString setAside(const QString& what) {
    return QStringLiteral("%1 was set aside: it may or may not have reached the server. Send it again or "
                          "discard it in the Sync & Offline Center.")
        .arg(what);
}

} // namespace savewords
