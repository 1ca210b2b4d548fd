/*
 * Builds a user from differently shaped server answers and writes it back as flat JSON. The text
 * fields and the role are looked up in the nested user object first and at the top level second,
 * while permissions go the other way round. The role, the superuser flag and the staff flag are
 * then derived from one another, so the order of these steps matters.
 */
#include "features/auth/data/models/UserModel.h"

#include "core/utils/JsonText.h"

using jsontext::Json;

namespace {

// The role as a code: an object gives its "code", else its "name"; nothing gives "staff".
QString roleFrom(const Json* value) {
    const QString fallback = QStringLiteral("staff");
    if (!value)
        return fallback;
    if (value->is_object())
        return jsontext::text(*value, "code").value_or(jsontext::text(*value, "name").value_or(fallback));
    return jsontext::textForm(*value);
}

} // namespace

UserModel UserModel::fromJson(const Json& json) {
    // The user's own fields may sit in a nested "user" object or at the top level.
    const Json* nested = jsontext::findObject(json, "user");
    const Json& u = nested ? *nested : json;
    // Falls back key by key, so a nested user that lacks one field can still get it from the top
    // level. Without a nested user both lookups read the same object.
    auto lookup = [&](std::string_view key) -> const Json* {
        const Json* value = jsontext::find(u, key);
        return value ? value : jsontext::find(json, key);
    };
    auto textOf = [&](std::string_view key) -> std::optional<QString> {
        const Json* value = lookup(key);
        return value ? std::optional(jsontext::textForm(*value)) : std::nullopt;
    };

    UserModel user;
    user.id = textOf("id").value_or(QString());
    user.email = textOf("email").value_or(QString());
    user.firstName = textOf("first_name").value_or(QString());
    user.lastName = textOf("last_name").value_or(QString());
    user.phone = textOf("phone").value_or(QString());
    // The part of the email before its first @ stands in for a missing username. An email without
    // an @ is taken whole, and an empty one leaves the username empty.
    if (const auto username = textOf("username")) {
        user.username = *username;
    } else {
        const qsizetype at = user.email.indexOf(QLatin1Char('@'));
        user.username = at >= 0 ? user.email.left(at) : user.email;
    }
    user.role = roleFrom(lookup("role"));

    // The comparison is made in upper case, so the role "super_admin" sets the flag just as
    // "SUPER_ADMIN" does. One true flag at either level is also enough.
    const QString upperRole = user.role.toUpper();
    user.isSuperuser = jsontext::isTrue(u, "is_superuser") || jsontext::isTrue(json, "is_superuser") ||
                       upperRole == QLatin1String("SUPER_ADMIN") || upperRole == QLatin1String("SUPERADMIN");
    // A superuser counts as staff, so isSuperuser has to be settled first.
    user.isStaff = jsontext::isTrue(u, "is_staff") || jsontext::isTrue(json, "is_staff") || user.isSuperuser;

    // Permissions prefer the top level: sign-in answers put them beside the user object.
    const Json* permissions = jsontext::find(json, "permissions");
    if (!permissions)
        permissions = jsontext::find(u, "permissions");
    if (permissions && permissions->is_array()) {
        for (const Json& item : *permissions) {
            // Null entries are dropped, while entries of other kinds are kept in their text form.
            if (!item.is_null())
                user.permissions.append(jsontext::textForm(item));
        }
    }

    // A superuser whose role is just "staff", including the fallback for a missing role, gets the
    // operator's role code. The match is case-sensitive, and other roles stay as sent.
    if (user.isSuperuser && (user.role == QLatin1String("staff") || user.role == QLatin1String("MEMBER")))
        user.role = QStringLiteral("SUPER_ADMIN");
    return user;
}

Json UserModel::toJson() const {
    Json permissionList = Json::array();
    for (const QString& permission : permissions)
        permissionList.push_back(permission.toStdString());
    return Json{{"id", id.toStdString()},
                {"email", email.toStdString()},
                {"username", username.toStdString()},
                {"first_name", firstName.toStdString()},
                {"last_name", lastName.toStdString()},
                {"role", role.toStdString()},
                {"phone", phone.toStdString()},
                {"is_superuser", isSuperuser},
                {"is_staff", isStaff},
                {"permissions", permissionList}};
}
