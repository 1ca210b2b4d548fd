#pragma once

#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>

// Reading what a queued write carries, for the rules that act on its local rows.
namespace OutboxPayloads {

// A stored payload as JSON; a discarded value when the text is not JSON.
nlohmann::ordered_json parsed(const QString& payloadJson);

// An attendance register ({"date", "records"}): the local ids "att-<student>-<yyyy-MM-dd>" of the
// records it carries.
QSet<QString> attendanceLocalIds(const nlohmann::ordered_json& payload);

// A marks sheet ({"exam_schedule_id", "marks"}): the students it carries.
QSet<QString> examMarksStudents(const nlohmann::ordered_json& payload);
// Its schedule: "exam_schedule_id", else `entityLocalId` (the outbox row's).
QString examMarksSchedule(const nlohmann::ordered_json& payload, const QString& entityLocalId);

} // namespace OutboxPayloads
