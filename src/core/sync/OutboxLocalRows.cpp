#include "core/sync/OutboxLocalRows.h"

#include "core/storage/database/AppDatabase.h"
#include "core/sync/AttendanceOutbox.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/SyncLogging.h"
#include "core/sync/SyncRows.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonReader.h"

#include <QSet>

using json = nlohmann::ordered_json;

namespace {
// Another queued or in-flight write of the same target and entity row as `row`.
bool anotherWriteCarries(DatabaseSession& session, const SyncOutboxTableData& row) {
    return session.count<SyncOutboxTableData>(SyncRows::isOnItsWay() &&
                                              col::eq(QStringLiteral("entity_name"), row.targetEntity) &&
                                              col::eq(QStringLiteral("entity_local_id"), row.entityLocalId) &&
                                              col::ne(QStringLiteral("id"), row.id)) > 0;
}

// A write of one entity row, named by the outbox row's entity local id.
template <typename Companion>
void settleEntityRow(DatabaseSession& session, const SyncOutboxTableData& row,
                     const std::optional<OutboxDelivery>& delivery) {
    Companion change;
    change.syncStatus = SyncRows::syncedStatus;
    Expr where = col::eq(SyncRows::localIdColumn, row.entityLocalId);
    if (delivery) {
        // An answer without an id says nothing about the row's server id: the known one stays.
        if (delivery->remoteId)
            change.remoteId = delivery->remoteId;
        change.lastSyncedAt = std::optional<QDateTime>(delivery->at);
    } else {
        if (anotherWriteCarries(session, row))
            return;
        where = where && SyncRows::isPending();
    }
    session.update(change, where);
}

void settleAttendanceRows(DatabaseSession& session, const SyncOutboxTableData& row,
                          const std::optional<OutboxDelivery>& delivery) {
    QSet<QString> ids = AttendanceOutbox::carriedBy(session, row);
    if (ids.isEmpty()) {
        qCWarning(lcSyncPush) << "Attendance write" << row.id << "names no local rows";
        return;
    }
    AttendanceOutbox::markNoLongerPending(session, std::move(ids), row.id,
                                          delivery ? std::optional<QDateTime>(delivery->at) : std::nullopt);
}

// Students of `schedule` that a marks sheet other than `settled` still has to send. Saving a
// sheet again updates its students' rows, so a later sheet may carry newer marks of the same rows.
QSet<QString> examMarksStillToSend(DatabaseSession& session, qint64 settled, const QString& schedule) {
    Query query;
    query.where = SyncRows::isOnItsWay() &&
                  col::eq(QStringLiteral("entity_name"), QStringLiteral("ExamMarksBulk")) &&
                  col::ne(QStringLiteral("id"), settled);
    QSet<QString> students;
    for (const SyncOutboxTableData& other : session.select<SyncOutboxTableData>(query)) {
        const json payload = OutboxPayloads::parsed(other.payloadJson);
        if (OutboxPayloads::examMarksSchedule(payload, other.entityLocalId) == schedule)
            students.unite(OutboxPayloads::examMarksStudents(payload));
    }
    return students;
}

// A marks sheet: the rows of its schedule and students that were written by this save (same
// updated_at second as the payload's timestamp, when it has one), except those a later queued
// sheet still carries: marked synced, a pull would take their newer marks for delivered ones.
void settleExamMarks(DatabaseSession& session, const SyncOutboxTableData& row,
                     const std::optional<OutboxDelivery>& delivery) {
    const json payload = OutboxPayloads::parsed(row.payloadJson);
    ExamMarksTableCompanion change;
    change.syncStatus = SyncRows::syncedStatus;
    if (delivery)
        change.lastSyncedAt = std::optional<QDateTime>(delivery->at);
    const auto marks = payload.is_object() ? payload.find("marks") : payload.end();
    if (!payload.is_object() || marks == payload.end() || !marks->is_array()) {
        // A single mark: the entity local id names the row.
        session.update(change, col::eq(SyncRows::localIdColumn, row.entityLocalId) && SyncRows::isPending());
        return;
    }
    const QString schedule = OutboxPayloads::examMarksSchedule(payload, row.entityLocalId);
    QSet<QString> students = OutboxPayloads::examMarksStudents(payload);
    students.subtract(examMarksStillToSend(session, row.id, schedule));
    if (students.isEmpty())
        return;
    Expr where = col::eq(QStringLiteral("exam_schedule_id"), schedule) &&
                 col::isInSet(QStringLiteral("student_local_id"), students) && SyncRows::isPending();
    if (payload.contains("timestamp") && payload["timestamp"].is_string()) {
        const QDateTime savedAt = parseIsoDateTime(JsonReader::textForm(payload["timestamp"]));
        if (savedAt.isValid())
            where = where && col::eq(QStringLiteral("updated_at"), savedAt);
    }
    session.update(change, where);
}
} // namespace

namespace OutboxLocalRows {

void settle(DatabaseSession& session, const SyncOutboxTableData& row,
            const std::optional<OutboxDelivery>& delivery) {
    const QString& target = row.targetEntity;
    if (target == QLatin1String("AttendanceBulk") || (target == QLatin1String("Attendance") && !delivery))
        settleAttendanceRows(session, row, delivery);
    else if (target == QLatin1String("Attendance"))
        settleEntityRow<AttendanceTableCompanion>(session, row, delivery);
    else if (target == QLatin1String("FeeReceipt"))
        settleEntityRow<FeeReceiptsTableCompanion>(session, row, delivery);
    else if (target == QLatin1String("Student"))
        settleEntityRow<StudentsTableCompanion>(session, row, delivery);
    else if (target == QLatin1String("LibraryCirculation"))
        settleEntityRow<LibraryCirculationTableCompanion>(session, row, delivery);
    else if (target == QLatin1String("ExamMarksBulk") || target == QLatin1String("ExamMarks"))
        settleExamMarks(session, row, delivery);
}

} // namespace OutboxLocalRows
