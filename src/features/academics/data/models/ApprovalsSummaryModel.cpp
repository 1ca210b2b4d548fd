/*
 * Reads the counts of waiting approvals and writes them back, keeping an unknown count apart from
 * zero all the way. fromJson sends each kind through count, which accepts two spellings of the
 * key, and toJson sends each value through written.
 */
#include "features/academics/data/models/ApprovalsSummaryModel.h"

#include "core/utils/JsonText.h"

#include <QHash>

using Json = nlohmann::ordered_json;

namespace {
// The overload without a fallback is used on purpose, so an unreadable count stays nullopt.
std::optional<int> count(const Json& json, std::string_view longKey, std::string_view shortKey) {
    return jsontext::numberOrText(json, jsontext::either(json, longKey, shortKey));
}

// Json() is null, so the key of an unknown count is still present in the output.
Json written(const std::optional<int>& count) {
    return count ? Json(*count) : Json();
}
} // namespace

ApprovalsSummaryModel ApprovalsSummaryModel::fromJson(const Json& json) {
    ApprovalsSummaryModel model;
    // The short key is also the one toJson writes, so a written summary reads back through it.
    model.pendingClasses = count(json, "pending_classes", "classes");
    model.pendingSections = count(json, "pending_sections", "sections");
    model.pendingBuildings = count(json, "pending_buildings", "buildings");
    model.pendingRooms = count(json, "pending_rooms", "rooms");
    model.pendingDepartments = count(json, "pending_departments", "departments");
    model.pendingClassChangeRequests = count(json, "pending_class_change_requests", "change_requests");
    model.totalPending = jsontext::numberOrText(json, "total_pending");
    return model;
}

Json ApprovalsSummaryModel::toJson() const {
    Json json = Json::object();
    json["classes"] = written(pendingClasses);
    json["sections"] = written(pendingSections);
    json["buildings"] = written(pendingBuildings);
    json["rooms"] = written(pendingRooms);
    json["departments"] = written(pendingDepartments);
    json["change_requests"] = written(pendingClassChangeRequests);
    json["total_pending"] = written(totalPending);
    return json;
}

size_t qHash(const ApprovalsSummaryModel& model, size_t seed) {
    // -1 stands in for unknown, which keeps it apart from a count of 0 in the hash.
    const auto value = [](const std::optional<int>& count) { return count.value_or(-1); };
    return qHashMulti(seed, value(model.pendingClasses), value(model.pendingSections),
                      value(model.pendingBuildings), value(model.pendingRooms),
                      value(model.pendingDepartments), value(model.pendingClassChangeRequests),
                      value(model.totalPending));
}
