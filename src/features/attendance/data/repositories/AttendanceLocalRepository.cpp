#include "features/attendance/data/repositories/AttendanceLocalRepository.h"

#include "core/storage/database/AppDatabase.h"

AttendanceLocalRepository::AttendanceLocalRepository(AppDatabase& database)
    : m_database(database) {}

QCoro::Task<QList<AttendanceTableData>> AttendanceLocalRepository::getAttendanceForDate(QDateTime date) {
    return m_database.getAttendanceForDate(std::move(date));
}

QCoro::Task<> AttendanceLocalRepository::recordBulkOfflineAttendance(QString idempotencyKey,
                                                                     QList<AttendanceTableCompanion> rows,
                                                                     QString payloadJson) {
    const SyncOutboxTableCompanion outbox = SyncOutboxTableCompanion::insert(
        bulkEndpoint, idempotencyKey, idempotencyKey, payloadJson, bulkTarget);
    const auto write = [&rows, &outbox](DatabaseSession& session) {
        for (const AttendanceTableCompanion& row : rows)
            session.insertOrUpdate(row);
        session.insert(outbox);
    };
    co_await m_database.transaction(write);
}
