#pragma once

#include "core/sync/OutboxReplay.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class AppDatabase;
class DioClient;
class OutboxTargets;
struct OutboxTarget;
struct SyncOutboxTableData;

// The outcome of one pass over the outbox.
struct PushResult {
    bool stoppedOnError = false; // the pass ended early on a transient failure
    int delivered = 0;           // answered 200/201; local rows marked synced, outbox row deleted
    int refused = 0;             // 400/422: "failed", never sent again
    int requeued = 0;            // back to "queued" with one more retry
    int setAside = 0;            // sensitive rows moved to "outcome_unknown"
    int held = 0; // another school's writes, or of a target no feature registered: left queued with a note
};

// Replays the outbox to the server, oldest row first, one request at a time, and records each
// outcome in the row. Runs only inside a pass of SyncEngine, which keeps passes from overlapping.
// What each target's delivery means comes from the handler its feature registered.
class PushWorker final {
public:
    PushWorker(AppDatabase& database, DioClient& client, const OutboxTargets& targets);
    PushWorker(const PushWorker&) = delete;
    PushWorker& operator=(const PushWorker&) = delete;

    // `allowSensitiveReplay` is false on a pass started by the network coming back: queued rows of
    // the sensitive targets that were sent before (retry count above 0) are then set aside for manual
    // verification instead of being sent again, unless someone chose to send them again, or they are
    // copies that replace their entity whole (OutboxTarget::turn), which go again under their own key.
    // A row a process that ended left mid-send goes back to the queue first (a sensitive one that is
    // no such copy is set aside); one this process is still sending (WritesOnTheirWay) is left alone. A row
    // whose endpoint leaves the API root is "failed" and never sent; a row of a target no feature registered
    // stays queued with a note. A row that carries one school's records goes only under that school, while it
    // is signed in (checked again just before the request leaves); otherwise it stays queued with a note.
    // Copies of one entity take turns with each other and with a save of it; a copy older than a save the
    // server recorded is retired, never sent, and one with a newer copy waiting or in doubt waits
    // for that copy.
    // Bound to a session, rows go only while it is signed in: once another session, or none, is, the
    // row on turn stays queued unchanged and the push stops.
    // Failures of the outbox selection or of an outbox update reach the caller.
    QCoro::Task<PushResult> processOutbox(bool allowSensitiveReplay,
                                          std::optional<QString> session = std::nullopt);

    const OutboxTargets& targets() const { return m_targets; }
    // The client the queued writes leave through.
    DioClient& client() const { return m_client; }

private:
    // Where a row goes: under which school (none: the session's), or why it is held; its turn.
    struct Route {
        std::optional<QString> school;
        std::optional<QString> hold;
        std::optional<QString> turn;
    };
    enum class Claim { claimed, gone, superseded, waitsForNewer };

    // Rows left in "processing" by a process that ended mid-send, or by a save of this process whose
    // answer could not be settled.
    QCoro::Task<int> recoverInterruptedRows();
    QCoro::Task<Route> routeOf(const OutboxTarget& target, const SyncOutboxTableData& row);
    QCoro::Task<OutboxReplay::PushOutcome> replay(const OutboxTarget& target, const SyncOutboxTableData& row,
                                                  std::optional<QString> school,
                                                  std::optional<QString> session);
    QCoro::Task<> record(const SyncOutboxTableData& row, const OutboxReplay::PushOutcome& outcome);
    // Marks a row that is still queued, not older than a recorded save of its entity and with no
    // newer copy of it on its way or in doubt, as being sent.
    QCoro::Task<Claim> claim(const OutboxTarget& target, qint64 id);
    // Removes the copies of `row`'s entity that a recorded save made older; a failure is logged,
    // and the mark keeps them from being sent.
    QCoro::Task<> retireOlderCopies(const SyncOutboxTableData& row);
    QCoro::Task<> setStatus(qint64 id, QString status, std::optional<qint64> retryCount,
                            std::optional<QString> lastError);
    // Marks the local rows that a delivered write covered as synced, then deletes the outbox row. A
    // copy's delivery marks the save recorded and retires the copies older than it.
    QCoro::Task<> completeDelivery(const OutboxTarget& target, const SyncOutboxTableData& row,
                                   std::optional<qint64> remoteId);

    AppDatabase& m_database;
    DioClient& m_client;
    const OutboxTargets& m_targets;
};
