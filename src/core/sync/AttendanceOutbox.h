#pragma once

#include <QSet>
#include <QString>

class DatabaseSession;
struct SyncOutboxTableData;

// The attendance rows that queued attendance writes carry, for the rules that mark them sent or
// release them.
namespace AttendanceOutbox {

// Local ids of attendance rows that a queued or in-flight attendance write other than the outbox row
// `excluded` still has to send. Saving the same day again reuses the day's local ids, so a later
// register may carry newer values of the same rows.
QSet<QString> stillToSend(DatabaseSession& session, qint64 excluded);

// An attendance write that will never be sent (discarded, or replaced by a later save) no longer
// holds its rows: those that no other queued write carries stop being pending, so the next pull may
// bring the server's marks over them. Other targets hold no attendance rows. Answers how many rows
// were released.
int release(DatabaseSession& session, const SyncOutboxTableData& row);

} // namespace AttendanceOutbox
