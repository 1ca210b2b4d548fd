/*
 * Runs synchronisation passes one at a time, started by construction, by the network coming back
 * or by a caller. syncNow() takes the running flag, checks for a session and awaits runPass(),
 * which checks connection and device, pushes the outbox, then pulls. The flag is cleared before
 * passEnded is emitted, and syncAfterWrite() waits on that signal. Since the engine may be
 * destroyed during an await, a QPointer is tested before members are used again in a pass.
 */
#include "core/sync/SyncEngine.h"

#include "core/network/DioClient.h"
#include "core/network/NetworkInfo.h"
#include "core/security/DeviceSecurityService.h"
#include "core/storage/database/AppDatabase.h"
#include "core/sync/PullWorker.h"
#include "core/sync/SyncLogging.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

SyncEngine::SyncEngine(NetworkInfo& networkInfo, PushWorker& pushWorker, PullWorker& pullWorker,
                       AppDatabase& database, DeviceSecurityService& deviceSecurity, QObject* parent)
    : QObject(parent)
    , m_networkInfo(networkInfo)
    , m_pushWorker(pushWorker)
    , m_pullWorker(pullWorker)
    , m_database(database)
    , m_deviceSecurity(deviceSecurity) {
    connect(&m_networkInfo, &NetworkInfo::statusChanged, this, &SyncEngine::onNetworkStatus);
    if (m_networkInfo.status() == NetworkStatus::online)
        syncNow(); // runs on its own; syncNow reports its failures itself
    else
        _updateStatus(SyncStatus::offline);
}

SyncEngine::~SyncEngine() = default;

void SyncEngine::onNetworkStatus(NetworkStatus status) {
    if (status != NetworkStatus::online) {
        _updateStatus(SyncStatus::offline);
        return;
    }
    // Only a change from offline counts as a reconnection. An online report in another state
    // publishes the status and starts no pass.
    if (m_currentStatus == SyncStatus::offline)
        syncNow(true);
    else
        _updateStatus(SyncStatus::online);
}

void SyncEngine::_updateStatus(SyncStatus status) {
    m_currentStatus = status;
    emit syncStatusChanged(status);
}

std::unique_ptr<WatchedQuery<qint64>> SyncEngine::pendingOutboxCountStream() {
    return m_database.watchQueuedOutboxCount();
}

QCoro::Task<bool> SyncEngine::syncNow(bool isReconnectionSync) {
    if (m_isSyncing)
        co_return false;
    // Set before the first await, so a call arriving while this one is suspended returns false
    // instead of starting a second pass.
    m_isSyncing = true;
    const QPointer<SyncEngine> alive(this);
    // Signed out, a pass has no credentials to send with: nothing is checked, sent or published.
    const bool signedIn = co_await m_pushWorker.client().signedIn();
    if (!alive)
        co_return false;
    if (!signedIn) {
        qCInfo(lcSyncEngine) << "No pass: no session is signed in";
        // Cleared before the signal, so that whoever reacts to passEnded can start a pass at once.
        m_isSyncing = false;
        emit passEnded();
        co_return false;
    }
    auto runPassTask = runPass(isReconnectionSync);
    const bool completed = co_await std::move(runPassTask);
    if (!alive)
        co_return false;
    m_isSyncing = false;
    emit passEnded();
    co_return completed;
}

QCoro::Task<bool> SyncEngine::syncAfterWrite() {
    // A loop, because another listener may have started a new pass by the time this one resumes;
    // syncNow() would then return false without running.
    while (m_isSyncing) {
        auto qCoroTask = qCoro(this, &SyncEngine::passEnded);
        co_await std::move(qCoroTask);
    }
    co_return co_await syncNow();
}

QCoro::Task<bool> SyncEngine::runPass(bool isReconnectionSync) {
    bool completed = false;
    // An engine destroyed while its pass waits (sign-out, exit) ends the pass, touching nothing of it.
    const QPointer<SyncEngine> alive(this);
    try {
        // The pass belongs to the session it began in: nothing of it goes on under the next one.
        const std::optional<QString> session = co_await m_pushWorker.client().session();
        if (!alive)
            co_return false;
        const bool connected = co_await m_networkInfo.isConnected();
        if (!alive)
            co_return false;
        if (!connected) {
            // Returning here skips the final status update, which would replace offline with
            // error.
            _updateStatus(SyncStatus::offline);
            co_return false;
        }
        _updateStatus(SyncStatus::syncing);
        // The wipe ends the process; nothing more is published.
        const DeviceStatus device = co_await m_deviceSecurity.checkDeviceStatus();
        if (!alive || device == DeviceStatus::revoked)
            co_return false;
        // The flag is inverted: a reconnection pass gives false for allowSensitiveReplay, an
        // ordinary one true.
        auto processOutboxTask = m_pushWorker.processOutbox(!isReconnectionSync, session);
        PushResult pushed = co_await std::move(processOutboxTask);
        if (!alive)
            co_return false;
        // Stored before the stop check, so lastPushResult() also describes a push that ended
        // early.
        m_lastPushResult = std::move(pushed);
        if (m_lastPushResult.stoppedOnError) {
            qCInfo(lcSyncEngine) << "Synchronisation stopped: the push met a transient failure";
            // The pull is skipped and the last sync time keeps its earlier value.
            _updateStatus(SyncStatus::error);
            co_return false;
        }
        auto pullTask = m_pullWorker.pullAllDeltas(session);
        co_await std::move(pullTask);
        if (!alive)
            co_return false;
        // Starts true so that a pass bound to no session can still complete; only a session that
        // was present is asked whether it lasted.
        bool lasted = true;
        if (session) {
            auto lastingTask = m_pushWorker.client().sessionLasts(*session);
            lasted = co_await std::move(lastingTask);
            if (!alive)
                co_return false;
        }
        if (lasted) {
            m_lastSyncTime = QDateTime::currentDateTime();
            completed = true;
        } else {
            qCInfo(lcSyncEngine) << "Synchronisation ended with the session it began in";
        }
    } catch (const std::exception& error) {
        qCWarning(lcSyncEngine) << "Synchronisation failed:" << error.what();
    } catch (...) {
        qCWarning(lcSyncEngine) << "Synchronisation failed";
    }
    // Repeated after the handlers, since an exception can also surface from an await during which
    // the engine was destroyed.
    if (!alive)
        co_return false;
    _updateStatus(completed ? SyncStatus::online : SyncStatus::error);
    co_return completed;
}
