#include "features/branches/data/models/CampusBranchModel.h"

#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// Absent and null count alike; a number or boolean is read in its JSON text form ("7", "true").
std::optional<QString> textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

Json optionalToJson(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

} // namespace

CampusBranchModel CampusBranchModel::fromJson(const Json& json) {
    if (!json.is_object())
        throw std::invalid_argument("A campus branch must be a JSON object.");
    CampusBranchModel model;
    model.id = textOf(json, "id").value_or(model.id);
    model.name = textOf(json, "name").value_or(model.name);
    model.code = textOf(json, "code").value_or(model.code);
    model.branchType = textOf(json, "branch_type").value_or(model.branchType);
    model.email = textOf(json, "email");
    model.phone = textOf(json, "phone");
    model.address = textOf(json, "address");
    model.city = textOf(json, "city");
    const auto active = json.find("is_active");
    model.isActive = !(active != json.end() && active->is_boolean() && !active->get<bool>());
    return model;
}

Json CampusBranchModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["code"] = code.toStdString();
    json["branch_type"] = branchType.toStdString();
    json["email"] = optionalToJson(email);
    json["phone"] = optionalToJson(phone);
    json["address"] = optionalToJson(address);
    json["city"] = optionalToJson(city);
    json["is_active"] = isActive;
    return json;
}
