#include "features/attendance/data/repositories/AttendanceLocalRepository.h"

#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/AttendanceOutbox.h"

namespace {
// Queued writes of the register `reference` that were never sent: the only ones a later save may
// replace. One sent before (its retry count above 0), in flight, in doubt or set aside may have
// reached the server and stays.
Query neverSentWritesOf(const QString& reference) {
    Query query;
    query.where = col::eq(QStringLiteral("entity_name"), AttendanceLocalRepository::bulkTarget) &&
                  col::eq(QStringLiteral("entity_local_id"), reference) &&
                  col::eq(QStringLiteral("status"), OutboxStatus::queued) &&
                  col::eq(QStringLiteral("retry_count"), qint64{0});
    return query;
}

// Writes of the register `reference` that the server refused: never sent again.
Query refusedWritesOf(const QString& reference) {
    Query query;
    query.where = col::eq(QStringLiteral("entity_name"), AttendanceLocalRepository::bulkTarget) &&
                  col::eq(QStringLiteral("entity_local_id"), reference) &&
                  col::eq(QStringLiteral("status"), OutboxStatus::failed);
    return query;
}

QList<SyncOutboxTableData> remove(DatabaseSession& session, const Query& which) {
    const QList<SyncOutboxTableData> rows = session.select<SyncOutboxTableData>(which);
    for (const SyncOutboxTableData& row : rows) {
        session.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), row.id));
        OutboxTenants::forget(session.connection(), row.idempotencyKey);
    }
    return rows;
}
} // namespace

AttendanceLocalRepository::AttendanceLocalRepository(AppDatabase& database)
    : m_database(database) {}

QCoro::Task<QList<AttendanceTableData>> AttendanceLocalRepository::getAttendanceForDate(QDateTime date) {
    return m_database.getAttendanceForDate(std::move(date));
}

QCoro::Task<> AttendanceLocalRepository::recordBulkOfflineAttendance(QString idempotencyKey,
                                                                     QList<AttendanceTableCompanion> rows,
                                                                     QString payloadJson,
                                                                     RegisterQueueOptions options) {
    const QString reference = options.taken ? options.taken->reference() : idempotencyKey;
    SyncOutboxTableCompanion outbox = SyncOutboxTableCompanion::insert(
        options.endpoint, reference, idempotencyKey, payloadJson, bulkTarget);
    if (options.doubt) {
        outbox.retryCount = qint64{1};
        outbox.lastError = std::optional<QString>(*options.doubt);
    }
    const auto write = [&rows, &outbox, &options, &reference](DatabaseSession& session) {
        const QList<SyncOutboxTableData> replaced =
            options.taken ? remove(session, neverSentWritesOf(reference)) : QList<SyncOutboxTableData>();
        for (const AttendanceTableCompanion& row : rows)
            session.insertOrUpdate(row);
        session.insert(outbox);
        // Students the replaced register held and this one does not no longer wait to be sent.
        for (const SyncOutboxTableData& old : replaced)
            AttendanceOutbox::release(session, old);
    };
    co_await m_database.transaction(write);
}

QCoro::Task<> AttendanceLocalRepository::dropSuperseded(QueuedRegister taken) {
    const QString reference = taken.reference();
    const auto drop = [&reference](DatabaseSession& session) {
        QList<SyncOutboxTableData> dropped = remove(session, neverSentWritesOf(reference));
        dropped.append(remove(session, refusedWritesOf(reference)));
        for (const SyncOutboxTableData& row : dropped)
            AttendanceOutbox::release(session, row);
    };
    co_await m_database.transaction(drop);
}

std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> AttendanceLocalRepository::watchQueuedWrites() {
    return m_database.watchOutboxRows();
}
