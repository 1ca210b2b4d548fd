/*
 * Converts one notification record between the server's JSON and the struct. Reading goes key by
 * key through a JsonReader, and writing puts the same keys back.
 */
#include "features/notifications/data/models/InAppNotificationModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"
#include "features/notifications/data/models/NotificationJson.h"

InAppNotificationModel InAppNotificationModel::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader r(json);
    InAppNotificationModel model;
    // When wireId yields nothing the id becomes an empty string, so a caller can meet a record
    // with an empty id.
    model.id = wireId(json, "id").value_or(QString());
    model.title = r.string("title");
    model.message = r.string("message");
    model.referenceType = r.optionalString("reference_type");
    model.referenceId = r.optionalText("reference_id");
    // The fallbacks come from the freshly built model, so "NORMAL" and "UNREAD" are spelled only
    // in the struct.
    model.priority = r.string("priority", model.priority);
    model.status = r.text("status", model.status);
    // Needs the status read just above. An is_read value wins over it; without one, a status of
    // exactly "READ" gives true and the default "UNREAD" gives false.
    model.isRead = r.optionalBoolean("is_read").value_or(model.status == QLatin1String("READ"));
    model.readAt = notificationjson::readDateTime(r, "read_at");
    model.actionUrl = r.optionalString("action_url");
    model.createdAt = notificationjson::readDateTime(r, "created_at");
    return model;
}

nlohmann::ordered_json InAppNotificationModel::toJson() const {
    nlohmann::ordered_json json;
    json["id"] = id.toStdString();
    json["title"] = title.toStdString();
    json["message"] = message.toStdString();
    json["reference_type"] = jsontext::textOrNull(referenceType);
    json["reference_id"] = jsontext::textOrNull(referenceId);
    json["priority"] = priority.toStdString();
    json["status"] = status.toStdString();
    json["is_read"] = isRead;
    json["read_at"] = jsontext::dateTimeOrNull(readAt);
    json["action_url"] = jsontext::textOrNull(actionUrl);
    json["created_at"] = jsontext::dateTimeOrNull(createdAt);
    return json;
}

// An empty argument keeps the current value. The two fields change independently: copyWith(true)
// on an "UNREAD" record sets isRead and leaves the status as it was.
InAppNotificationModel InAppNotificationModel::copyWith(std::optional<bool> newIsRead,
                                                        std::optional<QString> newStatus) const {
    InAppNotificationModel copy = *this;
    if (newIsRead)
        copy.isRead = *newIsRead;
    if (newStatus)
        copy.status = *newStatus;
    return copy;
}
