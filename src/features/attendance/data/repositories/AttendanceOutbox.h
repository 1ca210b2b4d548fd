#pragma once

#include "core/sync/OutboxLocalRows.h"
#include "features/attendance/data/models/QueuedRegister.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

class DatabaseSession;
struct AttendanceTableCompanion;
struct SyncOutboxTableData;

// The attendance rows that queued attendance writes carry, and the copies a register leaves in the
// outbox, for the rules that send, retire or release them.
namespace AttendanceOutbox {

// The outbox targets of attendance: a whole register, and one student's mark.
inline const QString bulkTarget = QStringLiteral("AttendanceBulk");
inline const QString singleTarget = QStringLiteral("Attendance");

// One record of a register: a student's mark on the register's day.
struct RegisterLine {
    QString student;
    QString date; // yyyy-MM-dd
};
// A register's payload ({"date", "records"}): the students its records mark, in record order.
QList<RegisterLine> linesOf(const nlohmann::ordered_json& payload);

// The local id of `school`'s mark of `student` on `date` (yyyy-MM-dd):
// "att-<school>:<student>-<date>", school and student percent-encoded. Two schools may share
// student ids, so the school is part of the id: one school's save never lands on another's row.
QString rowId(const QString& school, const QString& student, const QString& date);
// The id such a row had before it named its school: "att-<student>-<date>".
QString legacyRowId(const QString& student, const QString& date);

// The local ids of `school`'s marks for `lines`, in line order, in one read of the store. A row
// stored under the older id is the row of the school its tenant column names and keeps that id; any
// other line gets the id with the school. Without a school (a register queued by an older client)
// the older ids.
QStringList rowIdsOf(DatabaseSession& session, const QString& school, const QList<RegisterLine>& lines);
// Gives each row its school's local id for its student and day (rowIdsOf), one read per school.
void assignRowIds(DatabaseSession& session, QList<AttendanceTableCompanion>& rows);

// The school a queued register was saved under: the register it names, else the school recorded
// beside it. None for a register queued by an older client without either.
std::optional<QString> schoolOf(DatabaseSession& session, const SyncOutboxTableData& row);

// The attendance rows an attendance write carries; none for other targets.
QSet<QString> carriedBy(DatabaseSession& session, const SyncOutboxTableData& row);

// The attendance rows `ids`, carried by the outbox row `row`, stop waiting to be sent, except those
// another queued attendance write still carries: marked synced, a pull would overwrite their newer
// values with the server's older ones. `syncedAt` is when the server took them; none when they were
// released unsent. Answers how many rows changed.
int markNoLongerPending(DatabaseSession& session, QSet<QString> ids, qint64 row,
                        const std::optional<QDateTime>& syncedAt);

// A register copy retired unsent after a newer save was recorded (OutboxTarget::retired): the rows it
// carried that still wait for it become stale, never synced.
void retire(DatabaseSession& session, const SyncOutboxTableData& row);

// The settling of an attendance write (OutboxLocalRows::settle).
void settle(DatabaseSession& session, const SyncOutboxTableData& row,
            const std::optional<OutboxDelivery>& delivery);

// The schools of the rows a register queued without its school carries.
QSet<QString> schoolsOfRows(DatabaseSession& session, const SyncOutboxTableData& row);

// The send turn of a queued register (QueuedRegister::sendTurn), also of one queued by an older
// client, whose school and day come from what it carries.
QString sendTurnOf(DatabaseSession& session, const SyncOutboxTableData& row);

// Registers queued by an earlier client name no register: one of `taken`'s school and day that
// marks any of `students` is a copy of it, and is named with its reference, so the copies of
// `taken` that a recorded save makes older include it.
void adoptEarlierCopies(DatabaseSession& session, const QueuedRegister& taken, const QSet<QString>& students);

} // namespace AttendanceOutbox
