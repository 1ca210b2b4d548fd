/*
 * Maps one announcement record to and from the server's JSON. Reading starts from a default-built
 * struct and hands its values to the reader as fallbacks; writing emits each field under the key
 * it was read from, so a key renamed on one side must be renamed on the other.
 */
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/notifications/data/models/NotificationJson.h"

SchoolAnnouncementModel SchoolAnnouncementModel::fromJson(const nlohmann::ordered_json& json) {
    using notificationjson::readDateTime;
    const JsonReader r(json);
    // Its initial values are the fallbacks below: without their keys, is_active stays true and
    // is_published stays false.
    SchoolAnnouncementModel model;
    model.id = wireId(json, "id").value_or(QString());
    model.school = r.optionalText("school");
    model.branch = r.optionalText("branch");
    model.branchName = r.optionalString("branch_name");
    model.title = r.string("title");
    model.message = r.string("message");
    model.targetType = r.string("target_type", model.targetType);
    model.priority = r.string("priority", model.priority);
    // The dates are only stored: nothing here compares publish_at with expires_at or either of
    // them with the clock.
    model.publishAt = readDateTime(r, "publish_at");
    model.expiresAt = readDateTime(r, "expires_at");
    model.isPublished = r.boolean("is_published", model.isPublished);
    model.isActive = r.boolean("is_active", model.isActive);
    model.sendInApp = r.boolean("send_in_app", model.sendInApp);
    model.sendEmail = r.boolean("send_email", model.sendEmail);
    model.sendSms = r.boolean("send_sms", model.sendSms);
    model.sendPush = r.boolean("send_push", model.sendPush);
    model.createdByName = r.optionalString("created_by_name");
    model.createdAt = readDateTime(r, "created_at");
    model.updatedAt = readDateTime(r, "updated_at");
    return model;
}

// Unset optionals keep their keys instead of being left out, and ordered_json holds the keys in
// the order they are first assigned here.
nlohmann::ordered_json SchoolAnnouncementModel::toJson() const {
    nlohmann::ordered_json json;
    json["id"] = id.toStdString();
    json["school"] = jsontext::textOrNull(school);
    json["branch"] = jsontext::textOrNull(branch);
    json["branch_name"] = jsontext::textOrNull(branchName);
    json["title"] = title.toStdString();
    json["message"] = message.toStdString();
    json["target_type"] = targetType.toStdString();
    json["priority"] = priority.toStdString();
    json["publish_at"] = jsontext::dateTimeOrNull(publishAt);
    json["expires_at"] = jsontext::dateTimeOrNull(expiresAt);
    json["is_published"] = isPublished;
    json["is_active"] = isActive;
    json["send_in_app"] = sendInApp;
    json["send_email"] = sendEmail;
    json["send_sms"] = sendSms;
    json["send_push"] = sendPush;
    json["created_by_name"] = jsontext::textOrNull(createdByName);
    json["created_at"] = jsontext::dateTimeOrNull(createdAt);
    json["updated_at"] = jsontext::dateTimeOrNull(updatedAt);
    return json;
}
