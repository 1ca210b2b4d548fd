#include "features/attendance/data/repositories/AttendanceLocalRepository.h"

#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/OutboxCopies.h"
#include "core/sync/SyncLogging.h"
#include "core/sync/SyncRows.h"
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

// The rows stored here for a recorded register's students take its marks as synced (none is added).
void keepRecordedMarks(DatabaseSession& session, QList<AttendanceTableCompanion>& recorded,
                       const QDateTime& now) {
    AttendanceOutbox::assignRowIds(session, recorded);
    for (const AttendanceTableCompanion& row : recorded) {
        AttendanceTableCompanion change;
        change.status = row.status;
        change.remarks = row.remarks;
        change.syncStatus = SyncRows::syncedStatus;
        change.lastSyncedAt = std::optional<QDateTime>(now);
        session.update(change, col::eq(SyncRows::localIdColumn, *row.localId));
    }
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

QCoro::Task<> AttendanceLocalRepository::recordBulkOfflineAttendance(QString idempotencyKey,
                                                                     QList<AttendanceTableCompanion> rows,
                                                                     QString payloadJson,
                                                                     RegisterQueueOptions options) {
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
        const QList<SyncOutboxTableData> replaced =
            options.taken ? remove(session, neverSentWritesOf(reference)) : QList<SyncOutboxTableData>();
        AttendanceOutbox::assignRowIds(session, rows);
        for (const AttendanceTableCompanion& row : rows)
            session.insertOrUpdate(row);
        session.insert(outbox);
        if (!school.isEmpty())
            OutboxTenants::record(session.connection(), *outbox.idempotencyKey, school);
        // Students the replaced register held and this one does not no longer wait to be sent.
        for (const SyncOutboxTableData& old : replaced) {
            AttendanceOutbox::settle(session, old, std::nullopt);
            OutboxTenants::forget(session.connection(), old.idempotencyKey);
        }
    };
    auto transactionTask = m_database.transaction(write);
    co_await std::move(transactionTask);
}

QCoro::Task<RecordedCopies>
AttendanceLocalRepository::settleRecorded(QueuedRegister taken, QList<AttendanceTableCompanion> recorded) {
    const QString reference = taken.reference();
    QSet<QString> students;
    for (const AttendanceTableCompanion& row : recorded)
        students.insert(row.studentLocalId.value_or(QString()));
    // Every copy queued so far is older: the save held the register's turn while it ran.
    auto sessionTask = m_database.session();
    DatabaseSession* session = co_await std::move(sessionTask);
    const qint64 through = OutboxCopies::lastQueuedId(*session);
    const auto mark = [&taken, &students, &reference, through](DatabaseSession& inner) {
        AttendanceOutbox::adoptEarlierCopies(inner, taken, students);
        OutboxCopies::markRecorded(inner, AttendanceOutbox::bulkTarget, reference, through);
    };
    bool marked = true;
    try {
        auto markTask = m_database.transaction(mark);
        co_await std::move(markTask);
    } catch (const std::exception& error) {
        qCWarning(lcSyncPush)
            << "The recording of a register could not be marked; held while this program runs:"
            << error.what();
        OutboxCopies::holdRecorded(*session, AttendanceOutbox::bulkTarget, reference, through);
        marked = false;
    }
    // Apart from the retirement, so the rows follow the server even while the copies stay.
    const QDateTime now = QDateTime::currentDateTime();
    const auto keep = [&recorded, &now](DatabaseSession& inner) { keepRecordedMarks(inner, recorded, now); };
    try {
        auto keepTask = m_database.transaction(keep);
        co_await std::move(keepTask);
    } catch (const std::exception& error) {
        qCWarning(lcSyncPush) << "The rows of a recorded register could not take its marks:" << error.what();
    }
    const auto retire = [&reference](DatabaseSession& inner) {
        OutboxCopies::retireOlder(inner, attendanceRegisterTarget(), reference);
    };
    try {
        auto retireTask = m_database.transaction(retire);
        co_await std::move(retireTask);
        co_return RecordedCopies::retired;
    } catch (const std::exception& error) {
        qCWarning(lcSyncPush) << "Older copies of a recorded register could not be removed:" << error.what();
    }
    co_return marked ? RecordedCopies::keptMarked : RecordedCopies::keptUnmarked;
}

std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> AttendanceLocalRepository::watchQueuedWrites() {
    return m_database.watchOutboxRows();
}
