/*
 * Turns table-change signals into query runs that do not overlap. A change passes through
 * schedule() and a zero-delay timer to run(), which awaits fetch(), lets takeResult() store the
 * result and signals the outcome. The three flags merge changes that arrive meanwhile into one
 * follow-up run.
 */
#include "core/storage/database/WatchedQuery.h"

#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/StorageLog.h"

#include <QPointer>
#include <QTimer>

QueryWatcher::QueryWatcher(AppDatabase& database, QSet<QString> tables)
    : m_tables(std::move(tables)) {
    connect(&database, &AppDatabase::tablesUpdated, this, &QueryWatcher::onTablesUpdated);
    // The first run waits for the event loop, since fetch() is still pure virtual while this base
    // constructor runs.
    schedule();
}

QueryWatcher::~QueryWatcher() = default;

void QueryWatcher::onTablesUpdated(const QSet<QString>& tables) {
    if (m_tables.intersects(tables))
        schedule();
}

void QueryWatcher::schedule() {
    if (m_running) {
        m_dirty = true;
        return;
    }
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &QueryWatcher::start);
}

void QueryWatcher::start() {
    m_scheduled = false;
    run();
}

QCoro::Task<> QueryWatcher::run() {
    QPointer<QueryWatcher> self(this);
    m_running = true;
    QString failure;
    try {
        co_await fetch();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    if (!self)
        co_return;
    m_running = false;
    // Null, not empty, means success: an exception whose what() is "" still gives a non-null
    // string.
    if (failure.isNull()) {
        takeResult();
        emit updated();
    } else {
        qCWarning(lcStorage) << "A watched query failed:" << failure;
        emit failed(failure);
    }
    // A slot connected to either signal may have deleted this object.
    if (!self)
        co_return;
    if (m_dirty) {
        m_dirty = false;
        schedule();
    }
}
