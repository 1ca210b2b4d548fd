#pragma once

#include "core/network/PageReads.h"
#include "core/storage/database/SyncOutboxTable.h"

#include <QList>
#include <memory>

class AppDatabase;
template <typename T> class WatchedQuery;

// The synchronisation centre's read of the outbox queue, without widgets: every outbox row, listed
// at once and again after each write to the outbox, each listing a good read of the queue. Without
// the local store the read fails as this computer's failure, never as an empty queue.
class SyncCenterReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncCenterReads)

public:
    explicit SyncCenterReads(AppDatabase* database, QObject* parent = nullptr);
    ~SyncCenterReads() override;

    const ReadState<QList<SyncOutboxTableData>>* queue() const { return m_queue; }

    // Lists the queue now and after every write to it; a second call (Retry) starts over.
    void watchQueue();

private:
    AppDatabase* m_database;
    ReadState<QList<SyncOutboxTableData>>* m_queue;
    std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> m_rows;
};
