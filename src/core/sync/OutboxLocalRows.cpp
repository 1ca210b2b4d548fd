/*
 * Passes the outcome of an outbox row to its target's settle hook, and tells whether another write
 * on its way names the same entity.
 */
#include "core/sync/OutboxLocalRows.h"

#include "core/sync/OutboxTargets.h"

namespace OutboxLocalRows {

void settle(DatabaseSession& session, const OutboxTargets& targets, const SyncOutboxTableData& row,
            const std::optional<OutboxDelivery>& delivery) {
    // An unknown target, or one without a settle hook, leaves the local rows unchanged and reports
    // nothing.
    const OutboxTarget* target = targets.find(row.targetEntity);
    if (target && target->settle)
        target->settle(session, row, delivery);
}

// Compares target and reference, not payloads: a write that touches the same rows under another
// reference is not counted.
bool anotherWriteCarries(DatabaseSession& session, const SyncOutboxTableData& row) {
    return session.count<SyncOutboxTableData>(SyncRows::isOnItsWay() &&
                                              col::eq(QStringLiteral("entity_name"), row.targetEntity) &&
                                              col::eq(QStringLiteral("entity_local_id"), row.entityLocalId) &&
                                              col::ne(QStringLiteral("id"), row.id)) > 0;
}

} // namespace OutboxLocalRows
