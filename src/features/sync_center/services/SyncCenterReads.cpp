/*
 * Turns a watched database query into the read state that the page follows. watchQueue() starts
 * the watch, and each later signal of the watcher opens a new ticket with begin() and settles it
 * at once as a success or a failure.
 */
#include "features/sync_center/services/SyncCenterReads.h"

#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/WatchedQuery.h"

SyncCenterReads::SyncCenterReads(AppDatabase* database, QObject* parent)
    : PageReads(parent)
    , m_database(database)
    , m_queue(addRead<QList<SyncOutboxTableData>>()) {}

SyncCenterReads::~SyncCenterReads() = default;

void SyncCenterReads::watchQueue() {
    const qint64 ticket = m_queue->begin();
    const auto watch =
        from(m_database, QStringLiteral("The local store"),
             [](AppDatabase& database, const ReadToken&) { return database.watchOutboxRows(); });
    try {
        // Replacing m_rows destroys an earlier watcher with its connections, so after a retry only
        // the new one is heard.
        m_rows = watch(m_queue->readToken());
    } catch (const std::exception& error) {
        m_rows.reset();
        m_queue->fail(ticket, error);
        return;
    }
    // Each run of the watched query is a read of its own: the queue changes under the page.
    connect(m_rows.get(), &QueryWatcher::failed, this, [this](const QString& message) {
        m_queue->fail(m_queue->begin(), ReadFailure{ReadFailureKind::Local, message});
    });
    connect(m_rows.get(), &QueryWatcher::updated, this, [this] {
        m_queue->succeed(m_queue->begin(), m_rows->value().value_or(QList<SyncOutboxTableData>()));
    });
}
