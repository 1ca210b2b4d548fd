/*
 * Words the notice for a register that still has copies in the outbox. The copy with the highest
 * id under the reference decides the main sentence, and a second pass over the same list adds
 * another if a different copy was set aside.
 */
#include "features/attendance/domain/RegisterQueueNote.h"

#include "core/sync/SaveOutcome.h"

#include <algorithm>

namespace {
QString noteOfNewest(const SyncOutboxTableData& newest) {
    // Tested before the queued state, so a copy on its way is told as being sent whatever
    // queuedWriteStateOf() would make of it.
    if (newest.status == OutboxStatus::processing)
        return QStringLiteral("This register is being sent to the server.");
    switch (queuedWriteStateOf(newest)) {
    case QueuedWriteState::setAside:
        return savewords::setAside(QStringLiteral("This register"));
    case QueuedWriteState::refused:
        return QStringLiteral("The server refused this register: ") +
               newest.lastError.value_or(QStringLiteral("no reason was given")) +
               QStringLiteral(". Correct it and save again.");
    case QueuedWriteState::inDoubt:
        return QStringLiteral("This register may already be saved on the server, but its answer was lost. It "
                              "is kept on this computer and will be confirmed when the server answers.");
    case QueuedWriteState::waiting:
        break;
    }
    return QStringLiteral("This register is saved on this computer and waits to be sent to the server.");
}
} // namespace

QString registerQueueNote(const QList<SyncOutboxTableData>& outbox, const QString& reference) {
    // Ids 4, 9 and 7 under the reference pick 9, whatever their order in the list.
    const SyncOutboxTableData* newest = nullptr;
    for (const SyncOutboxTableData& row : outbox) {
        if (row.entityLocalId == reference && (!newest || row.id > newest->id))
            newest = &row;
    }
    if (!newest)
        return {};
    QString note = noteOfNewest(*newest);
    // The newest copy is left out by its id; if it was itself set aside, the main sentence already
    // says so.
    const bool olderSetAside =
        std::any_of(outbox.cbegin(), outbox.cend(), [newest, &reference](const auto& row) {
            return row.entityLocalId == reference && row.id != newest->id &&
                   queuedWriteStateOf(row) == QueuedWriteState::setAside;
        });
    if (olderSetAside)
        note += QStringLiteral(" An older copy of it, set aside in the Sync & Offline Center, is never sent "
                               "before this one and is removed once the server has recorded this one.");
    return note;
}
