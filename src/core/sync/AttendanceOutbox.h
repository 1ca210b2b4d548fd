#pragma once

#include "core/sync/OutboxPayloads.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class DatabaseSession;
struct SyncOutboxTableData;

// The attendance rows that queued attendance writes carry, and the copies a register leaves in the
// outbox, for the rules that send, retire or release them.
namespace AttendanceOutbox {

// The local id of `school`'s mark of `student` on `date` (yyyy-MM-dd):
// "att-<school>:<student>-<date>", school and student percent-encoded. Two schools may share
// student ids, so the school is part of the id: one school's save never lands on another's row.
QString rowId(const QString& school, const QString& student, const QString& date);
// The id such a row had before it named its school: "att-<student>-<date>".
QString legacyRowId(const QString& student, const QString& date);

// The local ids of `school`'s marks for `lines`, in line order. A row stored under the older id is
// the row of the school its tenant column names and keeps that id; any other line gets the id with
// the school. Without a school (a register queued by an older client) the older ids.
QStringList rowIdsOf(DatabaseSession& session, const QString& school,
                     const QList<OutboxPayloads::RegisterLine>& lines);

// The school a queued register was saved under: the register it names, else the school recorded
// beside it. None for a register queued by an older client without either.
std::optional<QString> schoolOf(DatabaseSession& session, const SyncOutboxTableData& row);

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

// The attendance rows an attendance write carries; none for other targets.
QSet<QString> carriedBy(DatabaseSession& session, const SyncOutboxTableData& row);

// Once the server has recorded a save of the register `reference`, every copy of it saved before —
// never sent, in doubt, set aside or refused — would take the day back to older marks if it were
// sent: each is removed from the outbox and its rows stop waiting. `before` is the outbox row of the
// recorded copy (only rows queued ahead of it go); none for a save recorded online, which every
// queued copy precedes. Answers how many copies were retired.
int retireCopiesBefore(DatabaseSession& session, const QString& reference, std::optional<qint64> before);

} // namespace AttendanceOutbox
