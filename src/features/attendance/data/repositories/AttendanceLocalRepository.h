#pragma once

#include "core/storage/database/AttendanceTable.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

class AppDatabase;

// Attendance in the local store, for a register taken without the backend.
class AttendanceLocalRepository final {
public:
    static inline const QString bulkEndpoint = QStringLiteral("/attendance/bulk/");
    static inline const QString bulkTarget = QStringLiteral("AttendanceBulk");

    explicit AttendanceLocalRepository(AppDatabase& database);

    // The marks of `date`'s local calendar day that are not deleted; errors of the store reach the
    // caller.
    QCoro::Task<QList<AttendanceTableData>> getAttendanceForDate(QDateTime date);

    // In one transaction: every row inserted or, where its local id exists, updated; then one queued
    // "AttendanceBulk" write under `idempotencyKey` carrying `payloadJson`. Both or nothing: a failure
    // (a key already queued among them) leaves the store unchanged and reaches the caller.
    QCoro::Task<> recordBulkOfflineAttendance(QString idempotencyKey, QList<AttendanceTableCompanion> rows,
                                              QString payloadJson);

private:
    AppDatabase& m_database;
};
