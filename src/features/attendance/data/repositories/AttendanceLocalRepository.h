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
    // The register the write carries (its entity reference; without one, the key is). A queued write
    // of the same register that was never sent is replaced by this one.
    std::optional<QueuedRegister> taken;
    // Set when an online attempt under this key may have been applied: the row counts as sent once
    // (never replaced, set aside rather than replayed on reconnection), with this note.
    std::optional<QString> doubt;
};

// What became of the older copies of a register once the server recorded a save of it.
enum class RecordedCopies {
    retired,      // removed
    keptMarked,   // still here, marked older in the store: never sent
    keptUnmarked, // still here and the store refused the mark: held back only while this program runs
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
    // to (the register's, else the rows'), in place of any never-sent write of the same register.
    // Both or nothing: a failure (a key already queued among them) leaves the store unchanged and
    // reaches the caller.
    QCoro::Task<> recordBulkOfflineAttendance(QString idempotencyKey, QList<AttendanceTableCompanion> rows,
                                              QString payloadJson, RegisterQueueOptions options = {});

    // After the server recorded a save of `taken`, every write of it still in the outbox is older
    // and would take the day back to older marks, a register queued by an earlier client for the
    // same school, day and students among them. The recording is marked first, so none of them is
    // ever sent (held by this program while the store refuses the mark); the rows stored here for
    // the register's students take the `recorded` marks as synced (none is added); then each copy
    // (never sent, in doubt, set aside or refused) is removed.
    QCoro::Task<RecordedCopies> settleRecorded(QueuedRegister taken,
                                               QList<AttendanceTableCompanion> recorded);

    // Every queued write, watched: the register page tells from it whether its register waits here,
    // is in doubt or was set aside.
    std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> watchQueuedWrites();

private:
    AppDatabase& m_database;
};
