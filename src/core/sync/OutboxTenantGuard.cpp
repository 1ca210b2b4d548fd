#include "core/sync/OutboxTenantGuard.h"

#include "core/storage/database/AttendanceTable.h"
#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/ExamMarksTable.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/AttendanceOutbox.h"
#include "core/sync/OutboxPayloads.h"

#include <QHash>
#include <functional>

namespace {

// The schools of a guarded row's records; none when the row carries no school's records.
using TenantFinder =
    std::function<std::optional<QSet<QString>>(DatabaseSession&, const SyncOutboxTableData&)>;

// A register: the school that saved it, as the queued register names it. Only a register queued by
// an older client without its school goes by the school column of the rows it carries.
QSet<QString> attendanceBulkTenants(DatabaseSession& session, const SyncOutboxTableData& row) {
    if (const std::optional<QString> savedUnder = AttendanceOutbox::schoolOf(session, row))
        return {*savedUnder};
    const QSet<QString> ids = AttendanceOutbox::carriedBy(session, row);
    QSet<QString> tenants;
    if (ids.isEmpty())
        return tenants;
    Query query;
    query.where = col::isInSet(QStringLiteral("local_id"), ids);
    for (const AttendanceTableData& attendance : session.select<AttendanceTableData>(query))
        tenants.insert(attendance.tenantId);
    return tenants;
}

// A marks sheet: the school it was saved under. A sheet queued without one (by an older client)
// goes by the rows of its schedule and students; such a sheet naming no student carries no
// school's records, and with nothing to tell its school it would otherwise wait for ever.
std::optional<QSet<QString>> examMarksBulkTenants(DatabaseSession& session, const SyncOutboxTableData& row) {
    if (const std::optional<QString> savedUnder =
            OutboxTenants::read(session.connection(), row.idempotencyKey))
        return QSet<QString>{*savedUnder};
    const nlohmann::ordered_json payload = OutboxPayloads::parsed(row.payloadJson);
    const QSet<QString> students = OutboxPayloads::examMarksStudents(payload);
    if (students.isEmpty())
        return std::nullopt;
    Query query;
    query.where = col::eq(QStringLiteral("exam_schedule_id"),
                          OutboxPayloads::examMarksSchedule(payload, row.entityLocalId)) &&
                  col::isInSet(QStringLiteral("student_local_id"), students);
    QSet<QString> tenants;
    for (const ExamMarksTableData& marks : session.select<ExamMarksTableData>(query))
        tenants.insert(marks.tenantId);
    return tenants;
}

const QHash<QString, TenantFinder>& finders() {
    static const QHash<QString, TenantFinder> table{
        {QStringLiteral("AttendanceBulk"), attendanceBulkTenants},
        {QStringLiteral("ExamMarksBulk"), examMarksBulkTenants},
    };
    return table;
}

} // namespace

namespace OutboxTenantGuard {

std::optional<QSet<QString>> tenantsOf(DatabaseSession& session, const SyncOutboxTableData& row) {
    const auto finder = finders().constFind(row.targetEntity);
    if (finder == finders().constEnd())
        return std::nullopt;
    return (*finder)(session, row);
}

std::optional<QString> holdReason(const QSet<QString>& rowTenants,
                                  const std::optional<QString>& signedInTenant) {
    if (rowTenants.isEmpty())
        return QStringLiteral("Held: the school of this write cannot be found among the local records, so "
                              "it is not sent.");
    if (rowTenants.size() > 1)
        return QStringLiteral("Held: this write carries records of more than one school, so it is not "
                              "sent.");
    if (!signedInTenant || signedInTenant->isEmpty())
        return QStringLiteral("Held: no school is signed in. The write is sent once its school is "
                              "signed in again.");
    if (*rowTenants.constBegin() != *signedInTenant)
        return QStringLiteral("Held: this write belongs to another school than the one signed in. It is "
                              "sent once that school is signed in again.");
    return std::nullopt;
}

} // namespace OutboxTenantGuard
