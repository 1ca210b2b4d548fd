/*
 * Turns a session into JSON and back. Reading takes the tokens first, then the user, then the
 * tenant, since the tenant may have to be found inside the user object; the single fields are left
 * to UserModel and TenantModel. Writing gives a flat form with top-level tokens, which the same
 * reader accepts.
 */
#include "features/auth/data/models/AuthSessionModel.h"

#include "core/utils/JsonText.h"

using jsontext::Json;

AuthSessionModel AuthSessionModel::fromJson(const Json& json) {
    AuthSessionModel session;
    const Json* tokens = jsontext::findObject(json, "tokens");
    const Json& tokenSource = tokens ? *tokens : json;
    session.access = jsontext::text(tokenSource, "access").value_or(QString());
    session.refresh = jsontext::text(tokenSource, "refresh").value_or(QString());

    const Json* nestedUser = jsontext::findObject(json, "user");
    Json userObject = nestedUser ? *nestedUser : Json::object();
    // Permissions beside the user are copied in only when the user object has none, because
    // UserModel is handed just this object and could not find them outside it.
    if (json.is_object() && json.contains("permissions") && !userObject.contains("permissions"))
        userObject["permissions"] = json["permissions"];
    session.user = UserModel::fromJson(userObject);

    // The first match wins: a top-level tenant, then the user's school, then the first of the
    // user's schools. With none of them the empty object yields TenantModel's defaults.
    Json tenantObject = Json::object();
    if (const Json* tenant = jsontext::findObject(json, "tenant")) {
        tenantObject = *tenant;
    } else if (const Json* school = jsontext::findObject(userObject, "school")) {
        tenantObject = *school;
        // The branch sits beside the school in the user object, so it is copied under the school,
        // where TenantModel looks for it.
        if (userObject.contains("branch"))
            tenantObject["branch"] = userObject["branch"];
    } else if (const Json* schools = jsontext::find(userObject, "schools");
               schools && schools->is_array() && !schools->empty()) {
        if (!schools->front().is_object())
            throw SessionFormatError("The first entry of \"schools\" is not an object.");
        tenantObject = schools->front();
    }
    session.tenant = TenantModel::fromJson(tenantObject);
    session.isOffline = jsontext::isTrue(json, "is_offline");
    return session;
}

Json AuthSessionModel::toJson() const {
    return Json{{"access", access.toStdString()},
                {"refresh", refresh.toStdString()},
                {"user", user.toJson()},
                {"tenant", tenant.toJson()},
                {"is_offline", isOffline}};
}
