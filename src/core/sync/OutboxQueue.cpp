#include "core/sync/OutboxQueue.h"

#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/OutboxCopies.h"
#include "core/sync/OutboxTargets.h"

namespace {
// A copy that never left: queued and never attempted. Only such a copy cannot have reached the
// server, so only it may simply go.
bool neverLeft(const SyncOutboxTableData& copy) {
    return copy.status == OutboxStatus::queued && copy.retryCount == 0;
}
} // namespace

namespace OutboxQueue {

QList<SyncOutboxTableData> olderCopies(DatabaseSession& session, const QString& targetName,
                                       const QString& reference) {
    Query query;
    query.where = col::eq(QStringLiteral("entity_name"), targetName) &&
                  col::eq(QStringLiteral("entity_local_id"), reference);
    query.orderBy = {OrderBy{QStringLiteral("id"), true}};
    return session.select<SyncOutboxTableData>(query);
}

qint64 put(DatabaseSession& session, const OutboxTarget& target, SyncOutboxTableCompanion copy,
           const QString& school) {
    const QString reference = copy.entityLocalId.value_or(QString());
    const QList<SyncOutboxTableData> older = target.replacesCopiesOf(reference)
                                                 ? olderCopies(session, target.name, reference)
                                                 : QList<SyncOutboxTableData>();
    const qint64 id = session.insert(copy);
    if (!school.isEmpty())
        OutboxTenants::record(session.connection(), copy.idempotencyKey.value_or(QString()), school);
    bool marked = false;
    for (const SyncOutboxTableData& old : older) {
        if (!neverLeft(old)) {
            if (!marked)
                OutboxCopies::markSuperseded(session, old.targetEntity, old.entityLocalId, id - 1);
            marked = true;
            continue;
        }
        session.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), old.id));
        // Rows only the replaced copy held no longer wait; those the new copy carries still do.
        if (target.settle)
            target.settle(session, old, std::nullopt);
        OutboxTenants::forget(session.connection(), old.idempotencyKey);
    }
    return id;
}

} // namespace OutboxQueue
