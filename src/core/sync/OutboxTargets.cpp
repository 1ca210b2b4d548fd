/*
 * Keeps the registered targets by name and tells which writes replace older copies.
 */
#include "core/sync/OutboxTargets.h"

#include "core/storage/database/SyncOutboxTable.h"

bool OutboxTarget::replacesCopies(const SyncOutboxTableData& row) const {
    return replacesCopiesOf(row.entityLocalId);
}

bool OutboxTarget::replacesCopiesOf(const QString& reference) const {
    // Without a turn nothing replaces; with a turn but no isKey, every reference does.
    return turn && (!isKey || isKey(reference));
}

void OutboxTargets::add(OutboxTarget target) {
    // Copied first, because the insert moves target away.
    const QString name = target.name;
    m_targets.insert(name, std::move(target));
}

const OutboxTarget* OutboxTargets::find(const QString& name) const {
    const auto target = m_targets.constFind(name);
    // Points into the hash, so a later add may invalidate it.
    return target == m_targets.constEnd() ? nullptr : &*target;
}
