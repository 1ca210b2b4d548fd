#include "core/sync/AttendanceOutbox.h"

#include "core/storage/database/AttendanceTable.h"
#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/SyncRows.h"

namespace {
const QString kBulk = QStringLiteral("AttendanceBulk");
const QString kSingle = QStringLiteral("Attendance");

QSet<QString> carriedBy(const SyncOutboxTableData& row) {
    if (row.targetEntity == kSingle)
        return {row.entityLocalId};
    if (row.targetEntity == kBulk)
        return OutboxPayloads::attendanceLocalIds(OutboxPayloads::parsed(row.payloadJson));
    return {};
}
} // namespace

namespace AttendanceOutbox {

QSet<QString> stillToSend(DatabaseSession& session, qint64 excluded) {
    Query query;
    query.where = col::isIn(QStringLiteral("status"), {OutboxStatus::queued, OutboxStatus::processing}) &&
                  col::isIn(QStringLiteral("entity_name"), {kBulk, kSingle}) &&
                  col::ne(QStringLiteral("id"), excluded);
    QSet<QString> ids;
    for (const SyncOutboxTableData& other : session.select<SyncOutboxTableData>(query))
        ids.unite(carriedBy(other));
    return ids;
}

int markNoLongerPending(DatabaseSession& session, QSet<QString> ids, qint64 row,
                        const std::optional<QDateTime>& syncedAt) {
    ids.subtract(stillToSend(session, row));
    if (ids.isEmpty())
        return 0;
    AttendanceTableCompanion change;
    change.syncStatus = SyncRows::syncedStatus;
    if (syncedAt)
        change.lastSyncedAt = std::optional<QDateTime>(*syncedAt);
    return session.update(change, col::isInSet(SyncRows::localIdColumn, ids) && SyncRows::isPending());
}

int release(DatabaseSession& session, const SyncOutboxTableData& row) {
    return markNoLongerPending(session, carriedBy(row), row.id, std::nullopt);
}

} // namespace AttendanceOutbox
