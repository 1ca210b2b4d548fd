#include "features/attendance/data/repositories/AttendanceLocalRepository.h"

#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/OutboxAttempt.h"
#include "features/attendance/data/repositories/AttendanceOutbox.h"
#include "features/attendance/data/repositories/AttendanceOutboxTargets.h"

namespace {
// Queued writes of the register `reference` that were never sent: the only ones a later save may
// replace. One sent before (its retry count above 0), in flight, in doubt or set aside may have
// reached the server and stays.
Query neverSentWritesOf(const QString& reference) {
    Query query;
    query.where = col::eq(QStringLiteral("entity_name"), AttendanceOutbox::bulkTarget) &&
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

} // namespace

AttendanceLocalRepository::AttendanceLocalRepository(AppDatabase& database)
    : m_database(database) {}

QCoro::Task<QList<AttendanceTableData>> AttendanceLocalRepository::getAttendanceForDate(QDateTime date,
                                                                                        QString school) {
    const QDate day = date.date();
    const QString column = QStringLiteral("attendance_date");
    Query query;
    query.where = col::ge(column, QDateTime(day, QTime(0, 0, 0))) &&
                  col::le(column, QDateTime(day, QTime(23, 59, 59))) &&
                  col::eq(QStringLiteral("tenant_id"), school) &&
                  col::eq(QStringLiteral("is_deleted"), false);
    return m_database.select<AttendanceTableData>(query);
}

QCoro::Task<qint64>
AttendanceLocalRepository::recordBulkOfflineAttendance(QString idempotencyKey,
                                                       QList<AttendanceTableCompanion> rows,
                                                       QString payloadJson, RegisterQueueOptions options) {
    const QString reference = options.taken ? options.taken->reference() : idempotencyKey;
    SyncOutboxTableCompanion outbox = SyncOutboxTableCompanion::insert(
        options.endpoint, reference, idempotencyKey, payloadJson, AttendanceOutbox::bulkTarget);
    if (options.doubt) {
        outbox.retryCount = qint64{1};
        outbox.lastError = std::optional<QString>(*options.doubt);
    }
    // The write goes only to the school it was saved for.
    QString school = options.taken ? options.taken->school : QString();
    if (school.isEmpty() && !rows.isEmpty())
        school = rows.constFirst().tenantId.value_or(QString());
    const auto write = [&rows, &outbox, &options, &reference, &school](DatabaseSession& session) {
        if (options.taken) {
            // Copies an earlier release queued for these students' day become copies of this
            // register, so none of them goes once this newer one is recorded.
            QSet<QString> students;
            for (const AttendanceTableCompanion& row : rows)
                students.insert(row.studentLocalId.value_or(QString()));
            AttendanceOutbox::adoptEarlierCopies(session, *options.taken, students);
        }
        const QList<SyncOutboxTableData> replaced =
            options.taken ? remove(session, neverSentWritesOf(reference)) : QList<SyncOutboxTableData>();
        AttendanceOutbox::assignRowIds(session, rows);
        for (const AttendanceTableCompanion& row : rows)
            session.insertOrUpdate(row);
        const qint64 id = options.sending ? OutboxAttempt::record(session, outbox) : session.insert(outbox);
        if (!school.isEmpty())
            OutboxTenants::record(session.connection(), *outbox.idempotencyKey, school);
        // Students the replaced register held and this one does not no longer wait to be sent.
        for (const SyncOutboxTableData& old : replaced) {
            AttendanceOutbox::settle(session, old, std::nullopt);
            OutboxTenants::forget(session.connection(), old.idempotencyKey);
        }
        return id;
    };
    auto transactionTask = m_database.transaction(write);
    co_return co_await std::move(transactionTask);
}

QCoro::Task<bool> AttendanceLocalRepository::attemptDelivered(qint64 id) {
    return OutboxAttempt::delivered(m_database, attendanceRegisterTarget(), id, std::nullopt);
}

QCoro::Task<> AttendanceLocalRepository::attemptRefused(qint64 id) {
    return OutboxAttempt::refused(m_database, attendanceRegisterTarget(), id);
}

QCoro::Task<> AttendanceLocalRepository::attemptWaits(qint64 id, std::optional<QString> doubt) {
    return OutboxAttempt::waits(m_database, id, std::move(doubt));
}

std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> AttendanceLocalRepository::watchQueuedWrites() {
    return m_database.watchOutboxRows();
}
