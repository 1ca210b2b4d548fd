#include "features/examination/domain/services/ExamMarksOutbox.h"

#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/ExamMarksTable.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/OutboxSummary.h"
#include "core/sync/SyncRows.h"
#include "core/utils/IsoDateTime.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/examination/domain/services/StoredMarksSheet.h"

using Json = nlohmann::ordered_json;

namespace {
const QString kSingleExamMark = QStringLiteral("ExamMarks");

// Leaves out of `students`, of `school`'s (none: any school's) `schedule`, those a marks sheet other
// than `settled` still has to send. Saving a sheet again updates its students' rows, so a later
// sheet may carry newer marks of the same rows.
void leaveOutStillToSend(DatabaseSession& session, qint64 settled, const QString& schedule,
                         const std::optional<QString>& school, QSet<QString>& students) {
    if (students.isEmpty())
        return;
    Query query;
    query.where = SyncRows::isOnItsWay() &&
                  col::eq(QStringLiteral("entity_name"), ExaminationService::bulkTarget) &&
                  col::ne(QStringLiteral("id"), settled);
    for (const SyncOutboxTableData& other : session.select<SyncOutboxTableData>(query)) {
        const std::optional<QString> otherSchool =
            OutboxTenants::read(session.connection(), other.idempotencyKey);
        if (school && otherSchool && *otherSchool != *school)
            continue;
        const StoredMarksSheet sheet(other.payloadJson);
        if (sheet.schedule(other.entityLocalId) != schedule)
            continue;
        sheet.removeStudentsFrom(students);
        // A newer copy usually carries them all: the copies after it need not be read.
        if (students.isEmpty())
            return;
    }
}

// A marks sheet: the rows of its schedule and students that were written by this save (same
// updated_at second as the payload's timestamp, when it has one), except those a later queued
// sheet still carries: marked synced, a pull would take their newer marks for delivered ones.
void settleMarks(DatabaseSession& session, const SyncOutboxTableData& row,
                 const std::optional<OutboxDelivery>& delivery) {
    const StoredMarksSheet sheet(row.payloadJson);
    ExamMarksTableCompanion change;
    change.syncStatus = SyncRows::syncedStatus;
    if (delivery)
        change.lastSyncedAt = std::optional<QDateTime>(delivery->at);
    if (!sheet.hasMarks()) {
        // A single mark: the entity local id names the row.
        session.update(change, col::eq(SyncRows::localIdColumn, row.entityLocalId) && SyncRows::isPending());
        return;
    }
    const QString schedule = sheet.schedule(row.entityLocalId);
    // Schools may share schedule names and student ids: only the sheet's own school's rows.
    const std::optional<QString> school = OutboxTenants::read(session.connection(), row.idempotencyKey);
    QSet<QString> students = sheet.students();
    leaveOutStillToSend(session, row.id, schedule, school, students);
    if (students.isEmpty())
        return;
    Expr where = col::eq(QStringLiteral("exam_schedule_id"), schedule) &&
                 col::isInSet(QStringLiteral("student_local_id"), students) && SyncRows::isPending();
    if (school)
        where = where && col::eq(QStringLiteral("tenant_id"), *school);
    if (const std::optional<QString> timestamp = sheet.timestamp()) {
        const QDateTime savedAt = parseIsoDateTime(*timestamp);
        if (savedAt.isValid())
            where = where && col::eq(QStringLiteral("updated_at"), savedAt);
    }
    session.update(change, where);
}

// A sheet queued by an earlier client without its school goes by the rows of its schedule and
// students; one naming no student carries no school's records, and with nothing to tell its school
// it would otherwise wait for ever.
std::optional<QSet<QString>> sheetSchools(DatabaseSession& session, const SyncOutboxTableData& row) {
    const StoredMarksSheet sheet(row.payloadJson);
    const QSet<QString> students = sheet.students();
    if (students.isEmpty())
        return std::nullopt;
    Query query;
    query.where = col::eq(QStringLiteral("exam_schedule_id"), sheet.schedule(row.entityLocalId)) &&
                  col::isInSet(QStringLiteral("student_local_id"), students);
    QSet<QString> tenants;
    session.selectColumns<ExamMarksTableData>(
        {QStringLiteral("tenant_id")}, query,
        [&tenants](const Statement& marks) { tenants.insert(marks.columnText(0)); });
    return tenants;
}

// "Exam marks · Schedule sched-1 · 30 students".
QString sheetSummary(const SyncOutboxTableData& row) {
    const StoredMarksSheet sheet(row.payloadJson);
    QStringList parts{QStringLiteral("Exam marks")};
    const QString schedule = sheet.schedule(row.entityLocalId);
    if (!schedule.isEmpty())
        parts << QStringLiteral("Schedule ") + schedule;
    if (const qsizetype students = sheet.students().size())
        parts << OutboxSummary::studentCount(students);
    return OutboxSummary::joined(parts);
}
} // namespace

namespace ExamMarksOutbox {

QString sheetReference(const QString& school, const QString& schedule) {
    const Json object{
        {"marks_sheet", {{"school", school.toStdString()}, {"schedule", schedule.toStdString()}}}};
    return QString::fromStdString(object.dump());
}

QList<ExamStudentRow> linesOnlyIn(const QList<SyncOutboxTableData>& older, const QSet<QString>& carried) {
    QSet<QString> taken = carried;
    QList<ExamStudentRow> lines;
    for (const SyncOutboxTableData& copy : older) {
        if (copy.status != OutboxStatus::failed)
            lines.append(StoredMarksSheet(copy.payloadJson).linesNotIn(taken));
    }
    return lines;
}

OutboxTarget examMarksSheetTarget() {
    OutboxTarget sheet;
    sheet.name = ExaminationService::bulkTarget;
    sheet.settle = settleMarks;
    sheet.schoolsOfRows = sheetSchools;
    // Copies of one sheet go one at a time; an earlier release's copy, keyed by its schedule alone
    // (which another school's sheet may share), takes turns with them but replaces none.
    sheet.turn = [](DatabaseSession&, const SyncOutboxTableData& row) {
        return QStringLiteral("marks sheet ") + StoredMarksSheet(row.payloadJson).schedule(row.entityLocalId);
    };
    sheet.isKey = [](const QString& reference) {
        const Json parsed = OutboxPayloads::parsed(reference);
        return parsed.is_object() && parsed.contains("marks_sheet");
    };
    sheet.summary = sheetSummary;
    return sheet;
}

} // namespace ExamMarksOutbox

void addExaminationOutboxTargets(OutboxTargets& targets) {
    targets.add(ExamMarksOutbox::examMarksSheetTarget());

    OutboxTarget single;
    single.name = kSingleExamMark;
    single.settle = settleMarks;
    targets.add(std::move(single));
}
