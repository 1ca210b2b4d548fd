/*
 * Builds the two descriptions under which attendance's queued writes are handed to the outbox, one
 * for a whole register and one for a single mark. Both settle through AttendanceOutbox::settle;
 * only the register's also says how its copies retire, take turns, gather older ones and read as a
 * summary. The summary and the gathering both start from the row's reference, read back as a
 * QueuedRegister, and both cope with a reference that names no register.
 */
#include "features/attendance/data/repositories/AttendanceOutboxTargets.h"

#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/OutboxSummary.h"
#include "features/attendance/data/repositories/AttendanceOutbox.h"

using Json = nlohmann::ordered_json;

namespace {
// "Attendance register · Grade 10, Section A · Wed, 16-Dec-2026 · 3 students".
QString registerSummary(const SyncOutboxTableData& row) {
    const Json payload = OutboxPayloads::parsed(row.payloadJson);
    QStringList parts{QStringLiteral("Attendance register")};
    const std::optional<QueuedRegister> taken = QueuedRegister::fromReference(row.entityLocalId);
    if (taken)
        parts << taken->className + QStringLiteral(", ") + OutboxSummary::sectionLabel(taken->section);
    // The payload's own date wins and the reference's date only stands in for it, so a row with
    // neither is summed up without a day.
    const QString date = OutboxSummary::firstText(payload, {"date"});
    if (!date.isEmpty())
        parts << OutboxSummary::dayText(date);
    else if (taken)
        parts << OutboxSummary::dayText(taken->date);
    // The key is looked up only once the payload is known to be an object that has it, which a
    // const lookup requires.
    if (payload.is_object() && payload.contains("records") && payload["records"].is_array())
        parts << OutboxSummary::studentCount(static_cast<qsizetype>(payload["records"].size()));
    return OutboxSummary::joined(parts);
}

// The whole register that a recorded copy carries marks these students.
void adoptEarlierCopiesOf(DatabaseSession& session, const SyncOutboxTableData& recorded) {
    const std::optional<QueuedRegister> taken = QueuedRegister::fromReference(recorded.entityLocalId);
    if (!taken)
        return; // an earlier client's copy names no register to gather others under
    QSet<QString> students;
    for (const AttendanceOutbox::RegisterLine& line :
         AttendanceOutbox::linesOf(OutboxPayloads::parsed(recorded.payloadJson)))
        students.insert(line.student);
    AttendanceOutbox::adoptEarlierCopies(session, *taken, students);
}
} // namespace

OutboxTarget attendanceRegisterTarget() {
    OutboxTarget bulk;
    bulk.name = AttendanceOutbox::bulkTarget;
    bulk.settle = AttendanceOutbox::settle;
    bulk.retired = AttendanceOutbox::retire;
    bulk.schoolsOfRows = [](DatabaseSession& session, const SyncOutboxTableData& row) {
        return std::optional<QSet<QString>>(AttendanceOutbox::schoolsOfRows(session, row));
    };
    bulk.turn = AttendanceOutbox::sendTurnOf;
    bulk.gatherOlderCopies = adoptEarlierCopiesOf;
    bulk.sensitive = true;
    bulk.summary = registerSummary;
    return bulk;
}

void addAttendanceOutboxTargets(OutboxTargets& targets) {
    targets.add(attendanceRegisterTarget());

    // A single mark sets no summary, turn or retirement, so those members keep the defaults of
    // OutboxTarget.
    OutboxTarget single;
    single.name = AttendanceOutbox::singleTarget;
    single.settle = AttendanceOutbox::settle;
    single.sensitive = true;
    targets.add(std::move(single));
}
