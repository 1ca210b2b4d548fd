#include "core/sync/OutboxPayloads.h"

#include "core/utils/JsonReader.h"

using json = nlohmann::ordered_json;

namespace OutboxPayloads {

json parsed(const QString& payloadJson) {
    return json::parse(payloadJson.toStdString(), nullptr, false);
}

QSet<QString> attendanceLocalIds(const json& payload) {
    QSet<QString> ids;
    if (!payload.is_object() || !payload.contains("date") || !payload["date"].is_string())
        return ids;
    const QString date = JsonReader::textForm(payload["date"]);
    const auto records = payload.find("records");
    if (records == payload.end() || !records->is_array())
        return ids;
    for (const json& record : *records) {
        if (record.is_object() && record.contains("student") && !record["student"].is_null())
            ids.insert(QStringLiteral("att-") + JsonReader::textForm(record["student"]) + QLatin1Char('-') +
                       date);
    }
    return ids;
}

} // namespace OutboxPayloads
