#pragma once

#include "core/sync/OutboxReplay.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class AppDatabase;
class DioClient;
struct SyncOutboxTableData;

// The outcome of one pass over the outbox.
struct PushResult {
    bool stoppedOnError = false; // the pass ended early on a transient failure
    int delivered = 0;           // answered 200/201; local rows marked synced, outbox row deleted
    int refused = 0;             // 400/422: "failed", never sent again
    int requeued = 0;            // back to "queued" with one more retry
    int setAside = 0;            // sensitive rows moved to "outcome_unknown"
    int held = 0;                // another school's writes: left queued with a note, not sent
};

// Replays the outbox to the server, oldest row first, one request at a time, and records each
// outcome in the row. Runs only inside a pass of SyncEngine, which keeps passes from overlapping.
class PushWorker final {
public:
    PushWorker(AppDatabase& database, DioClient& client);
    PushWorker(const PushWorker&) = delete;
    PushWorker& operator=(const PushWorker&) = delete;

    // `allowSensitiveReplay` is false on a pass started by the network coming back: queued rows of
    // the sensitive targets that were sent before (retry count above 0) are then set aside for manual
    // verification instead of being sent again. A row whose endpoint leaves the API root is
    // "failed" and never sent. A row of a target that OutboxTenantGuard guards goes only while the
    // signed-in school is the school it was saved under; otherwise it stays queued with a note. A
    // register's copy waits while a save of the same register runs, and is not sent when that save
    // retired it meanwhile.
    // Failures of the outbox selection or of an outbox update reach the caller.
    QCoro::Task<PushResult> processOutbox(bool allowSensitiveReplay);

private:
    // Rows left in "processing" by a process that ended mid-send.
    QCoro::Task<int> recoverInterruptedRows();
    // Why the guard holds `row` back; none when it may go.
    QCoro::Task<std::optional<QString>> tenantHold(const SyncOutboxTableData& row);
    QCoro::Task<OutboxReplay::PushOutcome> replay(const SyncOutboxTableData& row);
    QCoro::Task<> record(const SyncOutboxTableData& row, const OutboxReplay::PushOutcome& outcome);
    // Marks a row that is still queued as being sent; false when it no longer waits.
    QCoro::Task<bool> claim(qint64 id);
    QCoro::Task<> setStatus(qint64 id, QString status, std::optional<qint64> retryCount,
                            std::optional<QString> lastError);
    // Marks the local rows that a delivered write covered as synced, then deletes the outbox row.
    QCoro::Task<> completeDelivery(const SyncOutboxTableData& row, std::optional<qint64> remoteId);

    AppDatabase& m_database;
    DioClient& m_client;
};
