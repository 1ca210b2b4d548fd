#include "features/academics/data/models/ApprovalsSummaryModel.h"

#include "core/utils/JsonText.h"

#include <QHash>

using Json = nlohmann::ordered_json;

namespace {
int count(const Json& json, std::string_view longKey, std::string_view shortKey) {
    return jsontext::numberOrText(json, jsontext::either(json, longKey, shortKey), 0);
}
} // namespace

ApprovalsSummaryModel ApprovalsSummaryModel::fromJson(const Json& json) {
    ApprovalsSummaryModel model;
    model.pendingClasses = count(json, "pending_classes", "classes");
    model.pendingSections = count(json, "pending_sections", "sections");
    model.pendingBuildings = count(json, "pending_buildings", "buildings");
    model.pendingRooms = count(json, "pending_rooms", "rooms");
    model.pendingDepartments = count(json, "pending_departments", "departments");
    model.pendingClassChangeRequests = count(json, "pending_class_change_requests", "change_requests");
    model.totalPending = jsontext::numberOrText(json, "total_pending", 0);
    return model;
}

Json ApprovalsSummaryModel::toJson() const {
    Json json = Json::object();
    json["classes"] = pendingClasses;
    json["sections"] = pendingSections;
    json["buildings"] = pendingBuildings;
    json["rooms"] = pendingRooms;
    json["departments"] = pendingDepartments;
    json["change_requests"] = pendingClassChangeRequests;
    json["total_pending"] = totalPending;
    return json;
}

size_t qHash(const ApprovalsSummaryModel& model, size_t seed) {
    return qHashMulti(seed, model.pendingClasses, model.pendingSections, model.pendingBuildings,
                      model.pendingRooms, model.pendingDepartments, model.pendingClassChangeRequests,
                      model.totalPending);
}
