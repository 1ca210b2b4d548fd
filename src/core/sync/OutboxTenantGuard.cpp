#include "core/sync/OutboxTenantGuard.h"

#include "core/storage/database/AttendanceTable.h"
#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxPayloads.h"

#include <QHash>
#include <functional>

namespace {

using TenantFinder = std::function<QSet<QString>(DatabaseSession&, const SyncOutboxTableData&)>;

QList<SqlValue> asSqlValues(const QSet<QString>& texts) {
    QList<SqlValue> values;
    values.reserve(texts.size());
    for (const QString& text : texts)
        values.append(text);
    return values;
}

// The rows a register carries, found as its delivery marks them synced.
QSet<QString> attendanceBulkTenants(DatabaseSession& session, const SyncOutboxTableData& row) {
    const QSet<QString> ids = OutboxPayloads::attendanceLocalIds(OutboxPayloads::parsed(row.payloadJson));
    QSet<QString> tenants;
    if (ids.isEmpty())
        return tenants;
    Query query;
    query.where = col::isIn(QStringLiteral("local_id"), asSqlValues(ids));
    for (const AttendanceTableData& attendance : session.select<AttendanceTableData>(query))
        tenants.insert(attendance.tenantId);
    return tenants;
}

const QHash<QString, TenantFinder>& finders() {
    static const QHash<QString, TenantFinder> table{
        {QStringLiteral("AttendanceBulk"), attendanceBulkTenants},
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
