#pragma once

#include "core/sync/OutboxTargets.h"

#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>

// The marks sheets in the outbox: what a queued sheet carries, and how its delivery settles the
// local marks.
namespace ExamMarksOutbox {

// A marks sheet ({"exam_schedule_id", "marks"}): the students it carries.
QSet<QString> studentsOf(const nlohmann::ordered_json& payload);
// Its schedule: "exam_schedule_id", else `entityLocalId` (the outbox row's).
QString scheduleOf(const nlohmann::ordered_json& payload, const QString& entityLocalId);

} // namespace ExamMarksOutbox

// Registers the marks sheets ("ExamMarksBulk") and single marks ("ExamMarks") with the outbox.
void addExaminationOutboxTargets(OutboxTargets& targets);
