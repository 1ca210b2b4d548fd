/*
 * Converts a campus between a JSON object and the struct. Reading starts from a
 * default-constructed model and replaces what the object supplies; writing puts out all nine keys,
 * including those of unset contact fields.
 */
#include "features/branches/data/models/CampusBranchModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"

#include <stdexcept>

using jsontext::Json;

CampusBranchModel CampusBranchModel::fromJson(const Json& json) {
    if (!json.is_object())
        throw std::invalid_argument("A campus branch must be a JSON object.");
    CampusBranchModel model;
    // The model already holds its member defaults, so falling back to its own field keeps them:
    // without a "code" key, code stays "MAIN".
    model.id = wireId(json, "id").value_or(model.id);
    model.name = jsontext::text(json, "name").value_or(model.name);
    model.code = jsontext::text(json, "code").value_or(model.code);
    model.branchType = jsontext::text(json, "branch_type").value_or(model.branchType);
    model.email = jsontext::text(json, "email");
    model.phone = jsontext::text(json, "phone");
    model.address = jsontext::text(json, "address");
    model.city = jsontext::text(json, "city");
    const auto active = json.find("is_active");
    // Both the key's presence and its type are tested before get<bool>() runs, so 0, null or the
    // string "false" leaves the branch active and does not throw.
    model.isActive = !(active != json.end() && active->is_boolean() && !active->get<bool>());
    return model;
}

Json CampusBranchModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["code"] = code.toStdString();
    json["branch_type"] = branchType.toStdString();
    json["email"] = jsontext::textOrNull(email);
    json["phone"] = jsontext::textOrNull(phone);
    json["address"] = jsontext::textOrNull(address);
    json["city"] = jsontext::textOrNull(city);
    json["is_active"] = isActive;
    return json;
}
