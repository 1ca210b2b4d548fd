#pragma once

#include <QDateTime>
#include <optional>

class DatabaseSession;
struct SyncOutboxTableData;

// What the server's acceptance of a write tells the local rows it carried.
struct OutboxDelivery {
    std::optional<qint64> remoteId; // none: the answer named no id, and the known one stays
    QDateTime at;
};

// The one step by which the local rows a queued write holds stop waiting for it, whatever its target,
// whether the write was delivered or will never be sent (discarded, or retired by a later save).
namespace OutboxLocalRows {

// Delivered (`delivery` given): the rows the write covered are marked synced with the server's id and
// time. Released unsent (none): those still pending are marked synced without a time, so the next
// pull brings the server's values over them. Either way a row that another queued write still
// carries keeps waiting for that one.
void settle(DatabaseSession& session, const SyncOutboxTableData& row,
            const std::optional<OutboxDelivery>& delivery);

inline void release(DatabaseSession& session, const SyncOutboxTableData& row) {
    settle(session, row, std::nullopt);
}

} // namespace OutboxLocalRows
