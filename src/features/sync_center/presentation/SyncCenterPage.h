#pragma once

#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/SyncStatus.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class AppDatabase;
class ListStateView;
class OutboxQueueModel;
class ProgressRing;
class QLabel;
class QListView;
class QPushButton;
class SyncCenterReads;
class SyncEngine;
struct PushResult;

// The synchronisation centre: the engine's status, the counts of rows waiting and needing attention,
// a button that runs a pass, and the live list of every outbox row with what it holds, its status and
// last error. A row set aside for
// verification can be sent again (with its stored key) or, after a confirmation that shows what it
// holds, discarded. The queue is read by the page's reader (SyncCenterReads), given the local store
// the page is given.
class SyncCenterPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncCenterPage)
public:
    // Resolves SyncEngine and AppDatabase from the service locator (creating the engine on first use);
    // without them it shows that synchronisation is unavailable.
    explicit SyncCenterPage(QWidget* parent = nullptr);
    SyncCenterPage(SyncEngine& engine, AppDatabase& database, QWidget* parent = nullptr);

    // Read back by tests and the shell.
    QPushButton* syncButton() const { return m_syncButton; }
    QString statusText() const;
    QString statusTag() const;
    QString serverLine() const;
    QString pendingChipText() const;
    bool isShowingEmptyQueue() const;
    // The note on a previous local store set aside in this run; empty when there is none.
    QString setAsideNote() const;
    OutboxQueueModel* outboxModel() const { return m_model; }
    QListView* outboxList() const { return m_list; }
    // The queue's list state: the chip's counts and the empty text follow only a good read.
    ListStateView* queueState() const { return m_queueState; }
    SyncCenterReads* reads() const { return m_reads; }
    // The two actions of the chosen row when it is set aside for verification.
    QPushButton* sendAgainButton() const { return m_sendAgain; }
    QPushButton* discardButton() const { return m_discard; }

private:
    void build();
    void connectEngine();
    void showQueue();
    // True when the pass completed.
    QCoro::Task<bool> _handleForceSync();
    void showStatus(SyncStatus status);
    void refresh();
    // The pass completed: all delivered, or how many were delivered, refused and set aside.
    void showPassOutcome(const PushResult& push);
    // The chosen row, when it is set aside for verification.
    std::optional<SyncOutboxTableData> chosenSetAsideRow() const;
    QCoro::Task<> sendAgain();
    QCoro::Task<> discard();

    SyncEngine* m_engine = nullptr;
    AppDatabase* m_database = nullptr;
    bool m_busy = false;
    QLabel* m_setAsideNote = nullptr;
    SyncStatus m_status = SyncStatus::offline;
    SyncCenterReads* m_reads = nullptr;

    QPushButton* m_syncButton = nullptr;
    ProgressRing* m_ring = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_tag = nullptr;
    QLabel* m_serverLabel = nullptr;
    QLabel* m_chip = nullptr;
    ListStateView* m_queueState = nullptr;
    QListView* m_list = nullptr;
    OutboxQueueModel* m_model = nullptr;
    QPushButton* m_sendAgain = nullptr;
    QPushButton* m_discard = nullptr;
    QWidget* m_verificationBar = nullptr;
};
