#pragma once

#include "core/sync/PushWorker.h"
#include "core/sync/SyncStatus.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <memory>
#include <optional>

class AppDatabase;
class DeviceSecurityService;
class NetworkInfo;
class PullWorker;
template <typename T> class WatchedQuery;
enum class NetworkStatus;

// Decides when the client synchronises and runs each pass: device check, push of the outbox, delta
// pull. Created on first use; from then on it follows the network and runs a reconnection pass
// (which sets sensitive writes aside) whenever the network comes back.
class SyncEngine final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncEngine)
public:
    // Starts listening to the network at once and, when it is online, starts an ordinary pass.
    SyncEngine(NetworkInfo& networkInfo, PushWorker& pushWorker, PullWorker& pullWorker,
               AppDatabase& database, DeviceSecurityService& deviceSecurity, QObject* parent = nullptr);
    ~SyncEngine() override;

    // Runs one pass; true when it completed. Returns false at once when a pass is already running,
    // and false without a pass while no session is signed in. Never throws: a failure publishes `error`.
    QCoro::Task<bool> syncNow(bool isReconnectionSync = false);
    // Runs an ordinary pass that starts after this call, so a write queued just before goes with
    // it: a pass already running may have read the outbox before the write, so it is waited for
    // first. True when the pass completed. Never throws.
    QCoro::Task<bool> syncAfterWrite();

    SyncStatus currentStatus() const { return m_currentStatus; }
    std::optional<QDateTime> lastSyncTime() const { return m_lastSyncTime; }
    bool isSyncing() const { return m_isSyncing; }
    // The push outcome of the last pass that reached the push.
    const PushResult& lastPushResult() const { return m_lastPushResult; }
    // The kinds of queued writes the outbox knows, for the pages that show or discard them.
    const OutboxTargets& outboxTargets() const { return m_pushWorker.targets(); }

    // A new watched count of the queued outbox rows: its first value is the current count, and it
    // counts again after every write to the outbox.
    std::unique_ptr<WatchedQuery<qint64>> pendingOutboxCountStream();

Q_SIGNALS:
    // Every published status, also one equal to the previous.
    void syncStatusChanged(SyncStatus status);
    // A pass ended, completed or not; another may start from here on.
    void passEnded();

private:
    void onNetworkStatus(NetworkStatus status);
    void _updateStatus(SyncStatus status);
    QCoro::Task<bool> runPass(bool isReconnectionSync);

    NetworkInfo& m_networkInfo;
    PushWorker& m_pushWorker;
    PullWorker& m_pullWorker;
    AppDatabase& m_database;
    DeviceSecurityService& m_deviceSecurity;
    SyncStatus m_currentStatus = SyncStatus::offline;
    bool m_isSyncing = false;
    std::optional<QDateTime> m_lastSyncTime;
    PushResult m_lastPushResult;
};
