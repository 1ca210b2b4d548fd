/*
 * Works out which attendance rows a queued write carries and uses that to decide which rows may
 * stop waiting. carriedBy() parses a write's lines, asks schoolOf() for the school and has
 * rowIdsOf() turn both into local ids. stillToSend() unites these ids over the other queued
 * writes, and markNoLongerPending() subtracts that union before it updates. The state lives in the
 * database behind the session passed in; nothing is kept between calls.
 */
#include "core/sync/AttendanceOutbox.h"

#include "core/storage/database/AttendanceTable.h"
#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxLocalRows.h"
#include "core/sync/QueuedRegister.h"
#include "core/sync/SyncRows.h"

#include <QUrl>

namespace {
const QString kBulk = QStringLiteral("AttendanceBulk");
const QString kSingle = QStringLiteral("Attendance");

// A colon becomes %3A, so "a:b" gives "a%3Ab". Percent-encoded text is pure ASCII, which makes the
// Latin-1 conversion lossless.
QString encoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

namespace AttendanceOutbox {

QString rowId(const QString& school, const QString& student, const QString& date) {
    // Encoded, neither part holds the ":" between them, so no two pairs give one id.
    return QStringLiteral("att-") + encoded(school) + QLatin1Char(':') + encoded(student) + QLatin1Char('-') +
           date;
}

QString legacyRowId(const QString& student, const QString& date) {
    return QStringLiteral("att-") + student + QLatin1Char('-') + date;
}

QStringList rowIdsOf(DatabaseSession& session, const QString& school,
                     const QList<OutboxPayloads::RegisterLine>& lines) {
    QStringList ids;
    ids.reserve(lines.size());
    QSet<QString> legacy;
    for (const OutboxPayloads::RegisterLine& line : lines) {
        legacy.insert(legacyRowId(line.student, line.date));
        if (school.isEmpty())
            ids.append(legacyRowId(line.student, line.date));
    }
    if (school.isEmpty())
        return ids;
    // An older id names no school, so a stored row counts only when its tenant column equals this
    // school. One select answers for all lines instead of one per line.
    QSet<QString> schoolsOwn;
    if (!legacy.isEmpty()) {
        Query query;
        query.where =
            col::isInSet(SyncRows::localIdColumn, legacy) && col::eq(QStringLiteral("tenant_id"), school);
        for (const AttendanceTableData& stored : session.select<AttendanceTableData>(query))
            schoolsOwn.insert(stored.localId);
    }
    // If only student 7 of students 7 and 8 has a stored older row for this school, 7 keeps
    // "att-7-<date>" and 8 gets the id with the school. A repeated line repeats its id, so the
    // list stays parallel to `lines`.
    for (const OutboxPayloads::RegisterLine& line : lines) {
        const QString older = legacyRowId(line.student, line.date);
        ids.append(schoolsOwn.contains(older) ? older : rowId(school, line.student, line.date));
    }
    return ids;
}

std::optional<QString> schoolOf(DatabaseSession& session, const SyncOutboxTableData& row) {
    if (const std::optional<QueuedRegister> taken = QueuedRegister::fromReference(row.entityLocalId);
        taken && !taken->school.isEmpty())
        return taken->school;
    return OutboxTenants::read(session.connection(), row.idempotencyKey);
}

QSet<QString> carriedBy(DatabaseSession& session, const SyncOutboxTableData& row) {
    // A single mark names its attendance row directly as its reference, so no payload has to be
    // parsed.
    if (row.targetEntity == kSingle)
        return {row.entityLocalId};
    if (row.targetEntity != kBulk)
        return {};
    const QList<OutboxPayloads::RegisterLine> lines =
        OutboxPayloads::attendanceLines(OutboxPayloads::parsed(row.payloadJson));
    // An unknown school becomes the empty text, for which rowIdsOf() answers the older ids. The
    // set then drops the duplicates of repeated lines.
    const QStringList ids = rowIdsOf(session, schoolOf(session, row).value_or(QString()), lines);
    return QSet<QString>(ids.cbegin(), ids.cend());
}

QSet<QString> stillToSend(DatabaseSession& session, qint64 excluded) {
    Query query;
    query.where = SyncRows::isOnItsWay() && col::isIn(QStringLiteral("entity_name"), {kBulk, kSingle}) &&
                  col::ne(QStringLiteral("id"), excluded);
    QSet<QString> ids;
    for (const SyncOutboxTableData& other : session.select<SyncOutboxTableData>(query))
        ids.unite(carriedBy(session, other));
    return ids;
}

int markNoLongerPending(DatabaseSession& session, QSet<QString> ids, qint64 row,
                        const std::optional<QDateTime>& syncedAt) {
    // `row` is left out of the search, or its own lines would keep its rows waiting. With ids A
    // and B and another queued write that carries B, only A is updated.
    ids.subtract(stillToSend(session, row));
    if (ids.isEmpty())
        return 0;
    AttendanceTableCompanion change;
    change.syncStatus = SyncRows::syncedStatus;
    // For rows released unsent the change carries the status alone, with no sync time.
    if (syncedAt)
        change.lastSyncedAt = std::optional<QDateTime>(*syncedAt);
    // The pending condition leaves rows in any other state alone and out of the returned count.
    return session.update(change, col::isInSet(SyncRows::localIdColumn, ids) && SyncRows::isPending());
}

int retireCopiesBefore(DatabaseSession& session, const QString& reference, std::optional<qint64> before) {
    Query query;
    query.where = col::eq(QStringLiteral("entity_name"), kBulk) &&
                  col::eq(QStringLiteral("entity_local_id"), reference);
    // The bound is strict: with `before` 12, copies 9 and 11 go and 12 stays. The query does not
    // look at the status, so refused copies go too.
    if (before)
        query.where = query.where && col::lt(QStringLiteral("id"), *before);
    const QList<SyncOutboxTableData> older = session.select<SyncOutboxTableData>(query);
    for (const SyncOutboxTableData& copy : older)
        session.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), copy.id));
    // Released once all are gone, so no retired copy keeps another's rows waiting; the school recorded
    // beside a copy names its rows until then.
    for (const SyncOutboxTableData& copy : older) {
        OutboxLocalRows::release(session, copy);
        OutboxTenants::forget(session.connection(), copy.idempotencyKey);
    }
    return static_cast<int>(older.size());
}

} // namespace AttendanceOutbox
