/*
 * Works out which attendance rows a queued write carries and changes their sync state when that
 * write is settled or retired. A payload is read into lines of student and day, the lines become
 * local ids under the write's school, and those ids select the rows to change. Before a change,
 * ids that another waiting write also carries are taken out, so a newer save keeps its rows
 * pending. Writes queued without a register reference get their school and day from what is stored
 * beside them or in their rows. The functions keep no state of their own and work through the
 * caller's session.
 */
#include "features/attendance/data/repositories/AttendanceOutbox.h"

#include "core/storage/database/AttendanceTable.h"
#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/SyncLogging.h"
#include "core/sync/SyncRows.h"
#include "core/utils/JsonReader.h"

#include <QHash>
#include <QUrl>
#include <algorithm>

using Json = nlohmann::ordered_json;

namespace {
QString encodedIdPart(const QString& text) {
    // Percent-encoding yields only ASCII, so Latin-1 loses nothing: "a:b" becomes "a%3Ab".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The school's day of a register's rows, as their ids name it.
QString dayOfMark(const AttendanceTableCompanion& row) {
    // A row without a date gives an empty string here, as an invalid QDate formats to nothing.
    return row.attendanceDate.value_or(QDateTime()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

void settleRegisterRows(DatabaseSession& session, const SyncOutboxTableData& row,
                        const std::optional<OutboxDelivery>& delivery) {
    // The ids are worked out from the stored write itself, so this needs the outbox row's
    // reference and payload as they were queued.
    QSet<QString> ids = AttendanceOutbox::carriedBy(session, row);
    if (ids.isEmpty()) {
        qCWarning(lcSyncPush) << "Attendance write" << row.id << "names no local rows";
        return;
    }
    AttendanceOutbox::markNoLongerPending(session, std::move(ids), row.id,
                                          delivery ? std::optional<QDateTime>(delivery->at) : std::nullopt);
}
} // namespace

namespace AttendanceOutbox {

QList<RegisterLine> linesOf(const Json& payload) {
    QList<RegisterLine> lines;
    // Without a day no row id can be formed, so a payload lacking a string date carries no lines
    // at all.
    if (!payload.is_object() || !payload.contains("date") || !payload["date"].is_string())
        return lines;
    const QString date = JsonReader::textForm(payload["date"]);
    const auto records = payload.find("records");
    if (records == payload.end() || !records->is_array())
        return lines;
    for (const Json& record : *records) {
        // A record without a student is skipped on its own; the rest of the register still counts.
        if (record.is_object() && record.contains("student") && !record["student"].is_null())
            lines.append({JsonReader::textForm(record["student"]), date});
    }
    return lines;
}

// School "north", student "42" and day 2024-05-01 give "att-north:42-2024-05-01".
QString rowId(const QString& school, const QString& student, const QString& date) {
    // Encoded, neither part holds the ":" between them, so no two pairs give one id.
    return QStringLiteral("att-") + encodedIdPart(school) + QLatin1Char(':') + encodedIdPart(student) +
           QLatin1Char('-') + date;
}

// The student goes in unencoded, unlike in rowId: these ids must equal, character for character,
// the ones already stored.
QString legacyRowId(const QString& student, const QString& date) {
    return QStringLiteral("att-") + student + QLatin1Char('-') + date;
}

QStringList rowIdsOf(DatabaseSession& session, const QString& school, const QList<RegisterLine>& lines) {
    QStringList ids;
    ids.reserve(lines.size());
    if (school.isEmpty()) {
        for (const RegisterLine& line : lines)
            ids.append(legacyRowId(line.student, line.date));
        return ids;
    }
    QSet<QString> legacy;
    legacy.reserve(lines.size());
    for (const RegisterLine& line : lines)
        legacy.insert(legacyRowId(line.student, line.date));
    QSet<QString> schoolsOwn;
    // Only older ids whose row belongs to this school are collected. The same older id held by
    // another school's row is left out, so that line gets an id naming the school instead.
    if (!legacy.isEmpty()) {
        Query query;
        query.where =
            col::isInSet(SyncRows::localIdColumn, legacy) && col::eq(QStringLiteral("tenant_id"), school);
        session.selectColumns<AttendanceTableData>(
            {SyncRows::localIdColumn}, query,
            [&schoolsOwn](const Statement& stored) { schoolsOwn.insert(stored.columnText(0)); });
    }
    // One id is appended per line, duplicates included, because assignRowIds pairs ids with rows
    // by position.
    for (const RegisterLine& line : lines) {
        const QString older = legacyRowId(line.student, line.date);
        ids.append(schoolsOwn.contains(older) ? older : rowId(school, line.student, line.date));
    }
    return ids;
}

void assignRowIds(DatabaseSession& session, QList<AttendanceTableCompanion>& rows) {
    // Holds row positions rather than copies, so the ids can be written back into `rows`. Rows
    // without a tenant share the empty key and get the older ids.
    QHash<QString, QList<qsizetype>> rowsOfSchool;
    for (qsizetype i = 0; i < rows.size(); ++i)
        rowsOfSchool[rows[i].tenantId.value_or(QString())].append(i);
    for (auto school = rowsOfSchool.cbegin(); school != rowsOfSchool.cend(); ++school) {
        QList<RegisterLine> lines;
        lines.reserve(school->size());
        for (const qsizetype i : *school)
            lines.append({rows[i].studentLocalId.value_or(QString()), dayOfMark(rows[i])});
        const QStringList ids = rowIdsOf(session, school.key(), lines);
        // ids[n] belongs to the n-th line, built from the row at school->at(n). With positions 0
        // and 2 in one school, ids[1] goes to row 2.
        for (qsizetype n = 0; n < school->size(); ++n)
            rows[school->at(n)].localId = ids[n];
    }
}

std::optional<QString> schoolOf(DatabaseSession& session, const SyncOutboxTableData& row) {
    // A reference whose school is empty does not decide; the school recorded under the idempotency
    // key is asked for next.
    if (const std::optional<QueuedRegister> taken = QueuedRegister::fromReference(row.entityLocalId);
        taken && !taken->school.isEmpty())
        return taken->school;
    return OutboxTenants::read(session.connection(), row.idempotencyKey);
}

QSet<QString> carriedBy(DatabaseSession& session, const SyncOutboxTableData& row) {
    // A single mark's reference is itself the local id of its row, so no payload is read.
    if (row.targetEntity == singleTarget)
        return {row.entityLocalId};
    if (row.targetEntity != bulkTarget)
        return {};
    const QList<RegisterLine> lines = linesOf(OutboxPayloads::parsed(row.payloadJson));
    // The ids depend on the store as it is now: whether a line resolves to its older id is looked
    // up again at each call.
    const QStringList ids = rowIdsOf(session, schoolOf(session, row).value_or(QString()), lines);
    return QSet<QString>(ids.cbegin(), ids.cend());
}

namespace {
// Local ids of attendance rows that a queued or in-flight attendance write other than the outbox row
// `excluded` still has to send. Saving the same day again reuses the day's local ids, so a later
// register may carry newer values of the same rows.
QSet<QString> registerRowsStillToSend(DatabaseSession& session, qint64 excluded) {
    Query query;
    // The excluded row may itself still be on its way while it is being settled; counting it would
    // hold back its own rows.
    query.where = SyncRows::isOnItsWay() &&
                  col::isIn(QStringLiteral("entity_name"), {bulkTarget, singleTarget}) &&
                  col::ne(QStringLiteral("id"), excluded);
    QSet<QString> ids;
    for (const SyncOutboxTableData& other : session.select<SyncOutboxTableData>(query))
        ids.unite(carriedBy(session, other));
    return ids;
}

// Rows `ids`, carried by the outbox row `row`, that still wait and that no other queued attendance
// write carries, take `change`.
int changeRowsNoLongerWaiting(DatabaseSession& session, QSet<QString> ids, qint64 row,
                              const AttendanceTableCompanion& change) {
    // If this write carries rows A and B and another waiting write carries B, only A changes; B
    // stays pending for the other write.
    ids.subtract(registerRowsStillToSend(session, row));
    if (ids.isEmpty())
        return 0;
    // Rows that are no longer pending are left alone, even when the write carries them.
    return session.update(change, col::isInSet(SyncRows::localIdColumn, ids) && SyncRows::isPending());
}
} // namespace

int markNoLongerPending(DatabaseSession& session, QSet<QString> ids, qint64 row,
                        const std::optional<QDateTime>& syncedAt) {
    AttendanceTableCompanion change;
    change.syncStatus = SyncRows::syncedStatus;
    // Without a delivery time the column is left out of the update, so an earlier sync time stays
    // as it was.
    if (syncedAt)
        change.lastSyncedAt = std::optional<QDateTime>(*syncedAt);
    return changeRowsNoLongerWaiting(session, std::move(ids), row, change);
}

void retire(DatabaseSession& session, const SyncOutboxTableData& row) {
    AttendanceTableCompanion change;
    change.syncStatus = SyncRows::staleStatus;
    changeRowsNoLongerWaiting(session, carriedBy(session, row), row.id, change);
}

void settle(DatabaseSession& session, const SyncOutboxTableData& row,
            const std::optional<OutboxDelivery>& delivery) {
    // A delivered mark of one student takes the server's id; any other settling goes by the rows the
    // write carries, which another queued write may still hold.
    if (row.targetEntity == singleTarget && delivery)
        OutboxLocalRows::settleEntityRow<AttendanceTableCompanion>(session, row, delivery);
    else
        settleRegisterRows(session, row, delivery);
}

// A school known from the write answers alone. Otherwise the tenants of its stored rows are
// gathered: none when no row is found, several when the ids belong to rows of different schools.
QSet<QString> schoolsOfRows(DatabaseSession& session, const SyncOutboxTableData& row) {
    if (const std::optional<QString> savedUnder = schoolOf(session, row))
        return {*savedUnder};
    const QSet<QString> ids = carriedBy(session, row);
    QSet<QString> tenants;
    if (ids.isEmpty())
        return tenants;
    Query query;
    query.where = col::isInSet(SyncRows::localIdColumn, ids);
    session.selectColumns<AttendanceTableData>(
        {QStringLiteral("tenant_id")}, query,
        [&tenants](const Statement& stored) { tenants.insert(stored.columnText(0)); });
    return tenants;
}

QString sendTurnOf(DatabaseSession& session, const SyncOutboxTableData& row) {
    if (const std::optional<QueuedRegister> taken = QueuedRegister::fromReference(row.entityLocalId))
        return taken->sendTurn();
    const QList<RegisterLine> lines = linesOf(OutboxPayloads::parsed(row.payloadJson));
    const QSet<QString> schools = schoolsOfRows(session, row);
    // The school is used only when it is the single candidate; with none or several the turn is
    // built from the day and an empty school.
    return QueuedRegister::sendTurnOf(schools.size() == 1 ? *schools.constBegin() : QString(),
                                      lines.isEmpty() ? QString() : lines.constFirst().date);
}

void adoptEarlierCopies(DatabaseSession& session, const QueuedRegister& taken,
                        const QSet<QString>& students) {
    Query query;
    // Copies already under this register's reference need no renaming, so the query leaves them
    // out.
    query.where = col::eq(QStringLiteral("entity_name"), bulkTarget) &&
                  col::ne(QStringLiteral("entity_local_id"), taken.reference());
    for (const SyncOutboxTableData& row : session.select<SyncOutboxTableData>(query)) {
        if (QueuedRegister::fromReference(row.entityLocalId))
            continue; // a register of its own
        const QList<RegisterLine> lines = linesOf(OutboxPayloads::parsed(row.payloadJson));
        // All lines of one payload share its day, so the first line speaks for the whole register.
        if (lines.isEmpty() || lines.constFirst().date != taken.date)
            continue;
        // One student in common is enough; the two registers need not list the same class.
        const bool marksTheSameStudents =
            std::any_of(lines.cbegin(), lines.cend(),
                        [&students](const RegisterLine& line) { return students.contains(line.student); });
        // The schools must be exactly this one. A copy whose school cannot be told, or whose rows
        // span two schools, keeps its own reference, so another school's register is not
        // superseded by mistake.
        if (!marksTheSameStudents || schoolsOfRows(session, row) != QSet<QString>{taken.school})
            continue;
        SyncOutboxTableCompanion change;
        // Only the reference changes; the copy keeps its payload and idempotency key, and
        // superseding it is left to the recording that follows.
        change.entityLocalId = taken.reference();
        session.update(change, col::eq(QStringLiteral("id"), row.id));
        qCInfo(lcSyncPush) << "Outbox row" << row.id
                           << "is an earlier client's copy of a register saved again";
    }
}

} // namespace AttendanceOutbox
