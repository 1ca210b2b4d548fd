#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>

class DatabaseSession;
struct SyncOutboxTableData;

// The attendance rows that queued attendance writes carry, for the rules that mark them sent or
// release them.
namespace AttendanceOutbox {

// Local ids of attendance rows that a queued or in-flight attendance write other than the outbox row
// `excluded` still has to send. Saving the same day again reuses the day's local ids, so a later
// register may carry newer values of the same rows.
QSet<QString> stillToSend(DatabaseSession& session, qint64 excluded);

// The attendance rows `ids`, carried by the outbox row `row`, stop waiting to be sent, except those
// another queued attendance write still carries: marked synced, a pull would overwrite their newer
// values with the server's older ones. `syncedAt` is when the server took them; none when they were
// released unsent. Answers how many rows changed.
int markNoLongerPending(DatabaseSession& session, QSet<QString> ids, qint64 row,
                        const std::optional<QDateTime>& syncedAt);

// An attendance write that will never be sent (discarded, or replaced by a later save) no longer
// holds its rows: those that no other queued write carries stop being pending, so the next pull may
// bring the server's marks over them. Other targets hold no attendance rows. Answers how many rows
// were released.
int release(DatabaseSession& session, const SyncOutboxTableData& row);

} // namespace AttendanceOutbox
