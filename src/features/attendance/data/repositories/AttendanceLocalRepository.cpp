#include "features/attendance/data/repositories/AttendanceLocalRepository.h"

#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/AttendanceOutbox.h"
#include "core/sync/OutboxLocalRows.h"
#include "core/sync/SyncRows.h"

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

// Removes `which` from the outbox; their rows stop waiting once the caller's own rows are written.
QList<SyncOutboxTableData> remove(DatabaseSession& session, const Query& which) {
    const QList<SyncOutboxTableData> rows = session.select<SyncOutboxTableData>(which);
    for (const SyncOutboxTableData& row : rows)
        session.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), row.id));
    return rows;
}

// Each row under its school's own local id for the student and day.
void assignRowIds(DatabaseSession& session, QList<AttendanceTableCompanion>& rows) {
    for (AttendanceTableCompanion& row : rows) {
        const QList<OutboxPayloads::RegisterLine> line{
            {row.studentLocalId.value_or(QString()),
             row.attendanceDate.value_or(QDateTime()).date().toString(QStringLiteral("yyyy-MM-dd"))}};
        row.localId =
            AttendanceOutbox::rowIdsOf(session, row.tenantId.value_or(QString()), line).constFirst();
    }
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
        assignRowIds(session, rows);
        for (const AttendanceTableCompanion& row : rows)
            session.insertOrUpdate(row);
        session.insert(outbox);
        // A write that names no register still goes only to the school that saved it.
        if (!options.taken && !rows.isEmpty())
            OutboxTenants::record(session.connection(), *outbox.idempotencyKey,
                                  rows.constFirst().tenantId.value_or(QString()));
        // Students the replaced register held and this one does not no longer wait to be sent.
        for (const SyncOutboxTableData& old : replaced) {
            OutboxLocalRows::release(session, old);
            OutboxTenants::forget(session.connection(), old.idempotencyKey);
        }
    };
    co_await m_database.transaction(write);
}

QCoro::Task<> AttendanceLocalRepository::retireCopies(QueuedRegister taken,
                                                      QList<AttendanceTableCompanion> recorded) {
    const QString reference = taken.reference();
    const QDateTime now = QDateTime::currentDateTime();
    const auto retire = [&reference, &recorded, &now](DatabaseSession& session) {
        AttendanceOutbox::retireCopiesBefore(session, reference, std::nullopt);
        assignRowIds(session, recorded);
        for (const AttendanceTableCompanion& row : recorded) {
            AttendanceTableCompanion change;
            change.status = row.status;
            change.remarks = row.remarks;
            change.syncStatus = SyncRows::syncedStatus;
            change.lastSyncedAt = std::optional<QDateTime>(now);
            session.update(change, col::eq(SyncRows::localIdColumn, *row.localId));
        }
    };
    co_await m_database.transaction(retire);
}

std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> AttendanceLocalRepository::watchQueuedWrites() {
    return m_database.watchOutboxRows();
}
