/*
 * Reads a school's marks of one day, and records a register as attendance rows plus one outbox
 * write in a single transaction. The save first settles which reference and school the write
 * carries; inside the transaction it then adopts older copies, fixes the rows' ids, stores the
 * rows and queues the write. For a write recorded as sending, the id it answers is what the
 * attempt methods take to settle it.
 */
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"

#include "core/storage/database/AppDatabase.h"
#include "core/sync/OutboxAttempt.h"
#include "core/sync/OutboxQueue.h"
#include "features/attendance/data/repositories/AttendanceOutbox.h"
#include "features/attendance/data/repositories/AttendanceOutboxTargets.h"

AttendanceLocalRepository::AttendanceLocalRepository(AppDatabase& database)
    : m_database(database) {}

QCoro::Task<QList<AttendanceTableData>> AttendanceLocalRepository::getAttendanceForDate(QDateTime date,
                                                                                        QString school) {
    const QDate day = date.date();
    const QString column = QStringLiteral("attendance_date");
    Query query;
    // The time in `date` is dropped: 2024-05-01 14:30 selects from 00:00:00 to 23:59:59 of that
    // day, both ends included.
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
    // A register that names no school falls back to the first row's tenant; with no rows either,
    // the school stays empty.
    if (school.isEmpty() && !rows.isEmpty())
        school = rows.constFirst().tenantId.value_or(QString());
    // The captures refer to this coroutine's own parameters and locals, which live in its frame
    // until the transaction awaited below has ended.
    const auto write = [&rows, &outbox, &options, &school](DatabaseSession& session) {
        if (options.taken) {
            // Copies an earlier release queued for these students' day become copies of this
            // register, so none of them goes once this newer one is recorded.
            QSet<QString> students;
            for (const AttendanceTableCompanion& row : rows)
                students.insert(row.studentLocalId.value_or(QString()));
            // Has to come before the write is recorded: the adopted copies then already bear this
            // register's reference when its older copies are superseded.
            AttendanceOutbox::adoptEarlierCopies(session, *options.taken, students);
        }
        // Ids are fixed before the rows are stored, because the local id decides between insert
        // and update: a student's mark saved twice for one day updates its row.
        AttendanceOutbox::assignRowIds(session, rows);
        for (const AttendanceTableCompanion& row : rows)
            session.insertOrUpdate(row);
        const OutboxTarget target = attendanceRegisterTarget();
        return options.sending ? OutboxAttempt::record(session, target, outbox, school)
                               : OutboxQueue::put(session, target, outbox, school);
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
