/*
 * Flattens one tenant's JSON record into an item: identity and status come from the top level, the
 * figures from nested objects for users, storage, daily activity and quotas. isUsable() later
 * judges the school by the status text settled here.
 */
#include "features/platform/data/models/PlatformTenantItem.h"

#include "core/network/WireId.h"
#include "core/utils/JsonReader.h"

PlatformTenantItem PlatformTenantItem::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader r(json);
    const JsonReader users = r.object("user_stats");
    const JsonReader storage = r.object("storage_stats");
    const JsonReader daily = r.object("daily_stats");
    const JsonReader quotas = r.object("quotas");

    PlatformTenantItem item;
    // An id that cannot be had from the record becomes an empty string.
    item.id = wireId(json, "id").value_or(QString());
    item.name = r.text("name", item.name);
    item.tenantCode = r.text("tenant_code");
    item.schoolType = r.text("school_type", item.schoolType);
    item.totalUsers = users.integer("total");
    item.adminCount = users.integer("admins");
    item.staffCount = users.integer("staff");
    item.parentCount = users.integer("parents");
    item.studentCount = users.integer("students");
    item.displayStorage = storage.text("display_storage", item.displayStorage);
    item.databaseRows = storage.integer("database_rows");
    item.documentCount = storage.integer("document_count");
    item.actionsToday = daily.integer("actions_today");
    item.avgDailyActions30d = daily.real("avg_daily_actions_30d");
    item.activeUsersToday = daily.integer("active_users_today");
    item.pendingChangeRequests = r.integer("pending_cr_count");
    item.studentsInUse = quotas.object("students").integer("current");
    item.branchesInUse = quotas.object("branches").integer("current");
    item.usersInUse = quotas.object("users").integer("current");
    // is_active matters only when there is no status text: false alone gives "INACTIVE", false
    // beside "DORMANT" stays "DORMANT", and neither field gives "ACTIVE".
    const bool active = r.optionalBoolean("is_active").value_or(true);
    item.status = r.text("status", active ? item.status : QStringLiteral("INACTIVE"));
    return item;
}

// Case and outer blanks are ignored, so " suspended " is refused. A status other than these two,
// even an unknown or empty one, counts as usable.
bool PlatformTenantItem::isUsable() const {
    const QString state = status.trimmed().toUpper();
    return state != QLatin1String("SUSPENDED") && state != QLatin1String("INACTIVE");
}
