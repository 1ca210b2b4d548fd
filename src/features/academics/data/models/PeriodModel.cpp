/*
 * Carries a bell period between JSON and its struct, hashes it, and formats its times for display.
 * Both directions use the same keys, and the time range is built on each call from the stored
 * start and end.
 */
#include "features/academics/data/models/PeriodModel.h"

#include "core/network/WireId.h"
#include "core/utils/DisplayText.h"
#include "core/utils/JsonText.h"

#include <QHash>

using Json = nlohmann::ordered_json;

PeriodModel PeriodModel::fromJson(const Json& json) {
    PeriodModel model;
    model.id = wireId(json, "id").value_or(model.id);
    model.name = jsontext::text(json, "name").value_or(model.name);
    // time yields the text itself and not an optional, so no value_or follows as it does for the
    // name.
    model.startTime = jsontext::time(json, "start_time");
    model.endTime = jsontext::time(json, "end_time");
    // Passing the model's own value keeps the default sequence of 1 when the key gives no number.
    model.sequence = jsontext::numberOrText(json, "sequence", model.sequence);
    model.isBreak = jsontext::isTrue(json, "is_break");
    model.isActive = jsontext::isTrueUnlessFalse(json, "is_active");
    return model;
}

Json PeriodModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["start_time"] = startTime.toStdString();
    json["end_time"] = endTime.toStdString();
    json["sequence"] = sequence;
    json["is_break"] = isBreak;
    json["is_active"] = isActive;
    return json;
}

QString PeriodModel::timeRange() const {
    return display::timeRange(startTime, endTime);
}

size_t qHash(const PeriodModel& model, size_t seed) {
    return qHashMulti(seed, model.id, model.name, model.startTime, model.endTime, model.sequence,
                      model.isBreak, model.isActive);
}
