#include "features/staff/data/models/StaffMember.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"

using Json = nlohmann::ordered_json;
using jsontext::text;

namespace {
// "<key>_name" when the server sends it, else the "name" of an object, else a text. A bare number
// under `key` is the record's id, which means nothing to the office, so it is left out.
QString nameOf(const Json& json, const std::string& key) {
    if (const auto name = text(json, key + "_name"); name && !name->isEmpty())
        return *name;
    if (const Json* object = jsontext::findObject(json, key))
        return text(*object, "name").value_or(QString());
    const Json* value = jsontext::find(json, key);
    return value && value->is_string() ? text(json, key).value_or(QString()) : QString();
}
} // namespace

StaffMember StaffMember::fromJson(const Json& json) {
    StaffMember member;
    member.id = wireId(json, "id").value_or(QString());
    member.employeeNumber =
        text(json, "employee_id").value_or(text(json, "employee_number").value_or(QString()));
    member.firstName = text(json, "first_name").value_or(QString());
    member.lastName = text(json, "last_name").value_or(QString());
    member.designation = text(json, "designation").value_or(QString());
    member.department = nameOf(json, "department");
    member.branch = nameOf(json, "branch");
    member.email = text(json, "email").value_or(QString());
    member.phone = text(json, "phone").value_or(QString());
    member.fullName = text(json, "full_name").value_or(QString()).trimmed();
    if (member.fullName.isEmpty())
        member.fullName = (member.firstName + QLatin1Char(' ') + member.lastName).trimmed();
    const Json* active = jsontext::find(json, "is_active");
    member.isActive = !(active && active->is_boolean() && !active->get<bool>());
    return member;
}
