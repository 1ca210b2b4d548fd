#include "core/sync/OutboxTenantGuard.h"

#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxTargets.h"

namespace OutboxTenantGuard {

std::optional<QSet<QString>> schoolsOf(DatabaseSession& session, const OutboxTarget& target,
                                       const SyncOutboxTableData& row) {
    if (const std::optional<QString> savedUnder =
            OutboxTenants::read(session.connection(), row.idempotencyKey))
        return QSet<QString>{*savedUnder};
    if (target.schoolsOfRows)
        return target.schoolsOfRows(session, row);
    return std::nullopt;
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
        return anotherSchoolNote(*rowTenants.constBegin());
    return std::nullopt;
}

QString anotherSchoolNote(const QString& school) {
    return QStringLiteral("Held for school %1: this write belongs to another school than the one signed "
                          "in. It is sent once school %1 is signed in again.")
        .arg(school);
}

} // namespace OutboxTenantGuard
