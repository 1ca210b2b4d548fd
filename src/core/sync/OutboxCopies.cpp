/*
 * Keeps older copies of an entity from being sent after a newer one, and removes them.
 * markSuperseded() stores an outbox id per target and reference; isSuperseded() compares a row
 * with it, and retireOlder() deletes up to it and then drops it. The mark must therefore be
 * written before retireOlder() is called. newerCopyOf() works without the mark and looks at the
 * outbox rows themselves.
 */
#include "core/sync/OutboxCopies.h"

#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/OutboxRecorded.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxTargets.h"

namespace {
// The newest outbox id a newer save of the entity covers.
std::optional<qint64> recordedThrough(DatabaseSession& session, const QString& target,
                                      const QString& reference) {
    return OutboxRecorded::read(session.connection(), target, reference);
}
} // namespace

namespace OutboxCopies {

void markSuperseded(DatabaseSession& session, const QString& target, const QString& reference,
                    qint64 through) {
    OutboxRecorded::record(session.connection(), target, reference, through);
}

bool isSuperseded(DatabaseSession& session, const SyncOutboxTableData& row) {
    const std::optional<qint64> through = recordedThrough(session, row.targetEntity, row.entityLocalId);
    // The bound is inclusive: with a mark of 11, row 11 is superseded and row 12 is not. Without a
    // mark no row is.
    return through && row.id <= *through;
}

std::optional<SyncOutboxTableData> newerCopyOf(DatabaseSession& session, const SyncOutboxTableData& row) {
    Query query;
    query.where = col::eq(QStringLiteral("entity_name"), row.targetEntity) &&
                  col::eq(QStringLiteral("entity_local_id"), row.entityLocalId) &&
                  col::gt(QStringLiteral("id"), row.id) &&
                  col::isIn(QStringLiteral("status"),
                            {OutboxStatus::queued, OutboxStatus::processing, OutboxStatus::outcomeUnknown});
    query.orderBy = {OrderBy{QStringLiteral("id"), true}};
    // However many newer copies there are, selectSingleOrNone() gets at most one row.
    query.limit = 1;
    return session.selectSingleOrNone<SyncOutboxTableData>(query);
}

int retireOlder(DatabaseSession& session, const OutboxTarget& target, const QString& reference) {
    // Without a mark nothing is known to be older, so nothing is removed.
    const std::optional<qint64> through = recordedThrough(session, target.name, reference);
    if (!through)
        return 0;
    Query query;
    // The status is left out on purpose of the match. With a mark of 11, copies 9 and 11 go, 12
    // stays, and the answer is 2.
    query.where = col::eq(QStringLiteral("entity_name"), target.name) &&
                  col::eq(QStringLiteral("entity_local_id"), reference) &&
                  col::le(QStringLiteral("id"), *through);
    const QList<SyncOutboxTableData> older = session.select<SyncOutboxTableData>(query);
    for (const SyncOutboxTableData& copy : older)
        session.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), copy.id));
    // Released once all are gone, so no retired copy keeps another's rows waiting; the school recorded
    // beside a copy names its rows until then.
    for (const SyncOutboxTableData& copy : older) {
        // The target's own retirement hook comes first; otherwise settling without a delivery
        // releases the rows, as for a refused write. With neither hook only the copy and its
        // recorded school go.
        if (target.retired)
            target.retired(session, copy);
        else if (target.settle)
            target.settle(session, copy, std::nullopt);
        OutboxTenants::forget(session.connection(), copy.idempotencyKey);
    }
    // Dropped last, so an exception from a hook above leaves this step undone and the mark still
    // covers the copies.
    OutboxRecorded::forget(session.connection(), target.name, reference);
    return static_cast<int>(older.size());
}

} // namespace OutboxCopies
