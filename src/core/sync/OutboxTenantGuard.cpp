/*
 * Decides whether a queued write may go under the school now signed in. schoolsOf finds the
 * schools a row carries, and holdReason compares that set with the signed-in school and answers a
 * note, or none when they match. The note for another school holds that school's id, which heldFor
 * reads back, so the two depend on the same wording.
 */
#include "core/sync/OutboxTenantGuard.h"

#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxTargets.h"

namespace OutboxTenantGuard {

std::optional<QSet<QString>> schoolsOf(DatabaseSession& session, const OutboxTarget& target,
                                       const SyncOutboxTableData& row) {
    // The recorded school is found by the row's idempotency key and wins over what the local rows
    // say.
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
    // The tests above leave exactly one school in the set, so its first element exists and is the
    // whole answer.
    if (*rowTenants.constBegin() != *signedInTenant)
        return anotherSchoolNote(*rowTenants.constBegin());
    return std::nullopt;
}

namespace {
const QString kHeldFor = QStringLiteral("Held for school ");
} // namespace

QString anotherSchoolNote(const QString& school) {
    // arg fills both %1 of the second text only, since it binds before the plus; the prefix stays
    // as it is.
    return kHeldFor + QStringLiteral("%1: this write belongs to another school than the one signed in. It is "
                                     "sent once school %1 is signed in again.")
                          .arg(school);
}

std::optional<QString> heldFor(const QString& note) {
    if (!note.startsWith(kHeldFor))
        return std::nullopt;
    const qsizetype end = note.indexOf(QLatin1Char(':'), kHeldFor.size());
    if (end < 0)
        return std::nullopt;
    QString school = note.mid(kHeldFor.size(), end - kHeldFor.size());
    // Building the note again from the id rejects text that merely starts the same way. The id
    // ends at the first colon, so "Held for school 12: ..." gives "12" only when all the rest
    // matches.
    if (note != anotherSchoolNote(school))
        return std::nullopt;
    return school;
}

QString heldForText(const QString& schoolName) {
    if (schoolName.isEmpty())
        return QStringLiteral("Held for another school: this write belongs to a school other than the one "
                              "signed in. It is sent once that school is signed in again.");
    return QStringLiteral("Held for %1: this write belongs to another school than the one signed in. It is "
                          "sent once %1 is signed in again.")
        .arg(schoolName);
}

} // namespace OutboxTenantGuard
