/*
 * Reads a school from several JSON shapes and writes it as one flat object. The reader first
 * settles which object holds the fields, then takes each text under its main or alternative key,
 * with the class defaults as the last resort for id, name and code.
 */
#include "features/auth/data/models/TenantModel.h"

#include "core/utils/JsonText.h"

using jsontext::Json;

TenantModel TenantModel::fromJson(const Json& json) {
    const Json* source = jsontext::findObject(json, "tenant");
    if (!source)
        source = jsontext::findObject(json, "school");
    if (!source)
        source = &json;

    auto firstText = [source](std::string_view key, std::string_view alternative, const char* fallback) {
        if (auto value = jsontext::text(*source, key))
            return *value;
        return jsontext::text(*source, alternative).value_or(QString::fromLatin1(fallback));
    };

    TenantModel tenant;
    tenant.id = firstText("id", "tenant_id", defaultId);
    tenant.name = firstText("name", "school_name", defaultName);
    tenant.code = firstText("code", "slug", defaultCode);
    // The branch object is looked for in the outer JSON, not in the source, because it sits beside
    // a "school" wrapper. The flat keys, which are the form toJson writes, count only without such
    // an object.
    if (const Json* branch = jsontext::findObject(json, "branch")) {
        tenant.branchId = jsontext::text(*branch, "id");
        tenant.branchName = jsontext::text(*branch, "name");
    } else {
        tenant.branchId = jsontext::text(*source, "branch_id");
        tenant.branchName = jsontext::text(*source, "branch_name");
    }
    return tenant;
}

Json TenantModel::toJson() const {
    return Json{{"id", id.toStdString()},
                {"name", name.toStdString()},
                {"code", code.toStdString()},
                {"branch_id", jsontext::textOrNull(branchId)},
                {"branch_name", jsontext::textOrNull(branchName)}};
}
