#pragma once

#include "core/storage/database/AttendanceTable.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "features/attendance/data/models/QueuedRegister.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class AppDatabase;
template <typename T> class WatchedQuery;

// How a register is queued.
struct RegisterQueueOptions {
    // Where the write goes. A copy of an online attempt goes where that attempt went, so its key
    // names one request.
    QString endpoint = QStringLiteral("/attendance/bulk/");
    // The register the write carries (its entity reference; without one, the key is). Older copies
    // of the same register are superseded by this one.
    std::optional<QueuedRegister> taken;
    // Set when an online attempt under this key may have been applied: the row counts as sent once
    // (never replaced), with this note.
    std::optional<QString> doubt;
    // Set when the write is recorded just before its own online request leaves (OutboxAttempt): it
    // stays on its way until its answer settles it, and the next pass sends it again should this
    // process end first.
    bool sending = false;
};

// Attendance in the local store, for a register taken without the backend.
class AttendanceLocalRepository final {
public:
    static inline const QString bulkEndpoint = RegisterQueueOptions().endpoint;

    explicit AttendanceLocalRepository(AppDatabase& database);

    // `school`'s marks of `date`'s local calendar day that are not deleted: schools may share student
    // ids, so another school's marks are never read as this one's. Errors of the store reach the
    // caller.
    QCoro::Task<QList<AttendanceTableData>> getAttendanceForDate(QDateTime date, QString school);

    // In one transaction: every row inserted or, where its local id exists, updated, each under the
    // local id of its school, student and day (AttendanceOutbox::rowIdsOf); then one queued
    // "AttendanceBulk" write under `idempotencyKey` carrying `payloadJson`, with the school it goes
    // to (the register's, else the rows'), superseding the register's older copies (OutboxQueue).
    // Both or nothing: a failure (a key already queued among them) leaves the store unchanged and
    // reaches the caller. Answers the queued write's id.
    QCoro::Task<qint64> recordBulkOfflineAttendance(QString idempotencyKey,
                                                    QList<AttendanceTableCompanion> rows, QString payloadJson,
                                                    RegisterQueueOptions options = {});

    // The answer to a register recorded as sending (OutboxAttempt): the server recorded it (false:
    // older copies were kept, marked older), refused it, or it did not leave or lost its answer
    // (`doubt`). A failure of the store reaches the caller; the copy then stays for the next pass.
    QCoro::Task<bool> attemptDelivered(qint64 id);
    QCoro::Task<> attemptRefused(qint64 id);
    QCoro::Task<> attemptWaits(qint64 id, std::optional<QString> doubt);

    // Every queued write, watched: the register page tells from it whether its register waits here,
    // is in doubt or was set aside.
    std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> watchQueuedWrites();

private:
    AppDatabase& m_database;
};
