#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>

// Reading what a queued write carries, for the rules that act on its local rows.
namespace OutboxPayloads {

// A stored payload as JSON; a discarded value when the text is not JSON.
nlohmann::ordered_json parsed(const QString& payloadJson);

// One record of an attendance register: a student's mark on the register's day.
struct RegisterLine {
    QString student;
    QString date; // yyyy-MM-dd
};
// An attendance register ({"date", "records"}): the students its records mark, in record order.
QList<RegisterLine> attendanceLines(const nlohmann::ordered_json& payload);

// A marks sheet ({"exam_schedule_id", "marks"}): the students it carries.
QSet<QString> examMarksStudents(const nlohmann::ordered_json& payload);
// Its schedule: "exam_schedule_id", else `entityLocalId` (the outbox row's).
QString examMarksSchedule(const nlohmann::ordered_json& payload, const QString& entityLocalId);

} // namespace OutboxPayloads
