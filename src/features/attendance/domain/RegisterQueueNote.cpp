#include "features/attendance/domain/RegisterQueueNote.h"

namespace {
// How much a queued write of the register needs the teacher: the worst one is told.
int weightOf(const SyncOutboxTableData& row) {
    if (row.status == OutboxStatus::outcomeUnknown)
        return 4;
    if (row.status == OutboxStatus::failed)
        return 3;
    return row.retryCount > 0 ? 2 : 1;
}
} // namespace

QString registerQueueNote(const QList<SyncOutboxTableData>& outbox, const QString& reference) {
    const SyncOutboxTableData* worst = nullptr;
    for (const SyncOutboxTableData& row : outbox) {
        if (row.entityLocalId == reference && (!worst || weightOf(row) >= weightOf(*worst)))
            worst = &row;
    }
    if (!worst)
        return {};
    switch (weightOf(*worst)) {
    case 4:
        return QStringLiteral(
            "This register was set aside: it may or may not have reached the server. Send it "
            "again or discard it in the Sync & Offline Center.");
    case 3:
        return QStringLiteral("The server refused this register: ") +
               worst->lastError.value_or(QStringLiteral("no reason was given")) +
               QStringLiteral(". Correct it and save again.");
    case 2:
        return QStringLiteral("This register may already be saved on the server, but its answer was lost. It "
                              "is kept on this computer and will be confirmed when the server answers.");
    default:
        return QStringLiteral("This register is saved on this computer and waits to be sent to the server.");
    }
}
