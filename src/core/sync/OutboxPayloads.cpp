#include "core/sync/OutboxPayloads.h"

#include "core/utils/JsonReader.h"

using json = nlohmann::ordered_json;

namespace OutboxPayloads {

json parsed(const QString& payloadJson) {
    return json::parse(payloadJson.toStdString(), nullptr, false);
}

QList<RegisterLine> attendanceLines(const json& payload) {
    QList<RegisterLine> lines;
    if (!payload.is_object() || !payload.contains("date") || !payload["date"].is_string())
        return lines;
    const QString date = JsonReader::textForm(payload["date"]);
    const auto records = payload.find("records");
    if (records == payload.end() || !records->is_array())
        return lines;
    for (const json& record : *records) {
        if (record.is_object() && record.contains("student") && !record["student"].is_null())
            lines.append({JsonReader::textForm(record["student"]), date});
    }
    return lines;
}

QSet<QString> examMarksStudents(const json& payload) {
    QSet<QString> students;
    const auto marks = payload.is_object() ? payload.find("marks") : payload.end();
    if (!payload.is_object() || marks == payload.end() || !marks->is_array())
        return students;
    for (const json& mark : *marks) {
        if (mark.is_object() && mark.contains("student_local_id") && !mark["student_local_id"].is_null())
            students.insert(JsonReader::textForm(mark["student_local_id"]));
    }
    return students;
}

QString examMarksSchedule(const json& payload, const QString& entityLocalId) {
    if (payload.is_object() && payload.contains("exam_schedule_id") && !payload["exam_schedule_id"].is_null())
        return JsonReader::textForm(payload["exam_schedule_id"]);
    return entityLocalId;
}

} // namespace OutboxPayloads
