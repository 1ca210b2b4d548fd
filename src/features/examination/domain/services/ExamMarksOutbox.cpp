#include "features/examination/domain/services/ExamMarksOutbox.h"

#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/ExamMarksTable.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/OutboxSummary.h"
#include "core/sync/SyncRows.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonReader.h"
#include "features/examination/domain/services/ExaminationService.h"

using Json = nlohmann::ordered_json;

namespace {
const QString kSingleExamMark = QStringLiteral("ExamMarks");

// Students of `school`'s (none: any school's) `schedule` that a marks sheet other than `settled`
// still has to send. Saving a sheet again updates its students' rows, so a later sheet may carry
// newer marks of the same rows.
QSet<QString> sheetStudentsStillToSend(DatabaseSession& session, qint64 settled, const QString& schedule,
                                       const std::optional<QString>& school) {
    Query query;
    query.where = SyncRows::isOnItsWay() &&
                  col::eq(QStringLiteral("entity_name"), ExaminationService::bulkTarget) &&
                  col::ne(QStringLiteral("id"), settled);
    QSet<QString> students;
    for (const SyncOutboxTableData& other : session.select<SyncOutboxTableData>(query)) {
        const std::optional<QString> otherSchool =
            OutboxTenants::read(session.connection(), other.idempotencyKey);
        if (school && otherSchool && *otherSchool != *school)
            continue;
        const Json payload = OutboxPayloads::parsed(other.payloadJson);
        if (ExamMarksOutbox::scheduleOf(payload, other.entityLocalId) == schedule)
            students.unite(ExamMarksOutbox::studentsOf(payload));
    }
    return students;
}

// A marks sheet: the rows of its schedule and students that were written by this save (same
// updated_at second as the payload's timestamp, when it has one), except those a later queued
// sheet still carries: marked synced, a pull would take their newer marks for delivered ones.
void settleMarks(DatabaseSession& session, const SyncOutboxTableData& row,
                 const std::optional<OutboxDelivery>& delivery) {
    const Json payload = OutboxPayloads::parsed(row.payloadJson);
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
    const QString schedule = ExamMarksOutbox::scheduleOf(payload, row.entityLocalId);
    // Schools may share schedule names and student ids: only the sheet's own school's rows.
    const std::optional<QString> school = OutboxTenants::read(session.connection(), row.idempotencyKey);
    QSet<QString> students = ExamMarksOutbox::studentsOf(payload);
    students.subtract(sheetStudentsStillToSend(session, row.id, schedule, school));
    if (students.isEmpty())
        return;
    Expr where = col::eq(QStringLiteral("exam_schedule_id"), schedule) &&
                 col::isInSet(QStringLiteral("student_local_id"), students) && SyncRows::isPending();
    if (school)
        where = where && col::eq(QStringLiteral("tenant_id"), *school);
    if (payload.contains("timestamp") && payload["timestamp"].is_string()) {
        const QDateTime savedAt = parseIsoDateTime(JsonReader::textForm(payload["timestamp"]));
        if (savedAt.isValid())
            where = where && col::eq(QStringLiteral("updated_at"), savedAt);
    }
    session.update(change, where);
}

// A sheet queued by an earlier client without its school goes by the rows of its schedule and
// students; one naming no student carries no school's records, and with nothing to tell its school
// it would otherwise wait for ever.
std::optional<QSet<QString>> sheetSchools(DatabaseSession& session, const SyncOutboxTableData& row) {
    const Json payload = OutboxPayloads::parsed(row.payloadJson);
    const QSet<QString> students = ExamMarksOutbox::studentsOf(payload);
    if (students.isEmpty())
        return std::nullopt;
    Query query;
    query.where = col::eq(QStringLiteral("exam_schedule_id"),
                          ExamMarksOutbox::scheduleOf(payload, row.entityLocalId)) &&
                  col::isInSet(QStringLiteral("student_local_id"), students);
    QSet<QString> tenants;
    session.selectColumns<ExamMarksTableData>(
        {QStringLiteral("tenant_id")}, query,
        [&tenants](const Statement& marks) { tenants.insert(marks.columnText(0)); });
    return tenants;
}

// "Exam marks · Schedule sched-1 · 30 students".
QString sheetSummary(const SyncOutboxTableData& row) {
    const Json payload = OutboxPayloads::parsed(row.payloadJson);
    QStringList parts{QStringLiteral("Exam marks")};
    const QString schedule = ExamMarksOutbox::scheduleOf(payload, row.entityLocalId);
    if (!schedule.isEmpty())
        parts << QStringLiteral("Schedule ") + schedule;
    if (const qsizetype students = ExamMarksOutbox::studentsOf(payload).size())
        parts << OutboxSummary::studentCount(students);
    return OutboxSummary::joined(parts);
}
} // namespace

namespace ExamMarksOutbox {

QSet<QString> studentsOf(const Json& payload) {
    QSet<QString> students;
    const auto marks = payload.is_object() ? payload.find("marks") : payload.end();
    if (!payload.is_object() || marks == payload.end() || !marks->is_array())
        return students;
    for (const Json& mark : *marks) {
        if (mark.is_object() && mark.contains("student_local_id") && !mark["student_local_id"].is_null())
            students.insert(JsonReader::textForm(mark["student_local_id"]));
    }
    return students;
}

QString scheduleOf(const Json& payload, const QString& entityLocalId) {
    if (payload.is_object() && payload.contains("exam_schedule_id") && !payload["exam_schedule_id"].is_null())
        return JsonReader::textForm(payload["exam_schedule_id"]);
    return entityLocalId;
}

QString sheetReference(const QString& school, const QString& schedule) {
    const Json object{
        {"marks_sheet", {{"school", school.toStdString()}, {"schedule", schedule.toStdString()}}}};
    return QString::fromStdString(object.dump());
}

QList<ExamStudentRow> linesOnlyIn(const QList<SyncOutboxTableData>& older, const QSet<QString>& carried) {
    QSet<QString> taken = carried;
    QList<ExamStudentRow> lines;
    for (const SyncOutboxTableData& copy : older) {
        if (copy.status == OutboxStatus::failed)
            continue;
        const Json payload = OutboxPayloads::parsed(copy.payloadJson);
        const auto marks = payload.is_object() ? payload.find("marks") : payload.end();
        if (marks == payload.end() || !marks->is_array())
            continue;
        for (const Json& mark : *marks) {
            if (!mark.is_object() || !mark.contains("student_local_id") || mark["student_local_id"].is_null())
                continue;
            ExamStudentRow line;
            line.studentLocalId = JsonReader::textForm(mark["student_local_id"]);
            if (taken.contains(line.studentLocalId))
                continue;
            taken.insert(line.studentLocalId);
            line.studentName = JsonReader::textForm(mark.value("student_name", Json("")));
            line.rollNumber = JsonReader::textForm(mark.value("roll_number", Json("")));
            if (mark.contains("max_marks") && mark["max_marks"].is_number())
                line.maxMarks = mark["max_marks"].get<double>();
            if (mark.contains("marks_obtained") && mark["marks_obtained"].is_number())
                line.marksObtained = mark["marks_obtained"].get<double>();
            line.calculateGrade();
            lines.append(line);
        }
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
        return QStringLiteral("marks sheet ") +
               scheduleOf(OutboxPayloads::parsed(row.payloadJson), row.entityLocalId);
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
