#include "features/attendance/domain/RegisterQueueNote.h"

#include "core/sync/SaveOutcome.h"

QString registerQueueNote(const QList<SyncOutboxTableData>& outbox, const QString& reference) {
    const SyncOutboxTableData* worst = nullptr;
    for (const SyncOutboxTableData& row : outbox) {
        if (row.entityLocalId == reference &&
            (!worst || queuedWriteStateOf(row) >= queuedWriteStateOf(*worst)))
            worst = &row;
    }
    if (!worst)
        return {};
    switch (queuedWriteStateOf(*worst)) {
    case QueuedWriteState::setAside:
        return savewords::setAside(QStringLiteral("This register"));
    case QueuedWriteState::refused:
        return QStringLiteral("The server refused this register: ") +
               worst->lastError.value_or(QStringLiteral("no reason was given")) +
               QStringLiteral(". Correct it and save again.");
    case QueuedWriteState::inDoubt:
        return QStringLiteral("This register may already be saved on the server, but its answer was lost. It "
                              "is kept on this computer and will be confirmed when the server answers.");
    case QueuedWriteState::waiting:
        break;
    }
    return QStringLiteral("This register is saved on this computer and waits to be sent to the server.");
}
