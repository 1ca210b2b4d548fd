/*
 * Decides whether a user may open a route, and words the reason when not. canUserAccessRoute goes
 * from the broadest grant to the narrowest: the sign-in route, superuser flags, administrator
 * roles, administrator permissions, and last the table of rules per path. Whatever no step grants
 * is refused, so a new route stays closed to ordinary users until it is added to the table.
 */
#include "core/security/PermissionGuard.h"

#include <QHash>

namespace {

// Permissions and roles are alternatives: one match in either list opens the route. Roles must be
// written in lower case here, because the user's role is lower-cased before the comparison;
// permissions are compared as they are.
struct RouteRule {
    bool alwaysAllowed = false;
    QStringList permissions;
    QStringList roles;
};

// Built once, at the first call, and constant afterwards, so iterators into it stay valid.
const QHash<QString, RouteRule>& routeRules() {
    static const QHash<QString, RouteRule> rules = [] {
        QHash<QString, RouteRule> r;
        const RouteRule open{true, {}, {}};
        // Open to every signed-in user, whatever the role; the check for a missing user comes
        // before the table.
        for (const char* path : {"/", "/dashboard", "/sync_center", "/students", "/notifications"})
            r.insert(QString::fromLatin1(path), open);
        r.insert(QStringLiteral("/attendance"), {false,
                                                 {"attendance.view", "attendance.mark", "attendance.manage",
                                                  "manage_attendance", "attendance"},
                                                 {"teacher", "staff", "branch_admin"}});
        r.insert(QStringLiteral("/fees"), {false,
                                           {"fees.view", "fees.create", "fees.manage", "manage_fees", "fees"},
                                           {"accountant", "cashier", "branch_admin"}});
        r.insert(
            QStringLiteral("/exams"),
            {false, {"exams.view", "exams.manage", "manage_exams", "exams"}, {"teacher", "branch_admin"}});
        r.insert(QStringLiteral("/library"), {false,
                                              {"library.view", "library.manage", "manage_library", "library"},
                                              {"librarian", "teacher", "branch_admin"}});
        r.insert(QStringLiteral("/staff"),
                 {false, {"staff.view", "staff.manage", "staff"}, {"hr_manager", "branch_admin"}});
        const RouteRule academics{
            false, {"academics.view", "academics"}, {"teacher", "student", "branch_admin"}};
        r.insert(QStringLiteral("/timetable"), academics);
        r.insert(QStringLiteral("/classes"), academics);
        return r;
    }();
    return rules;
}

} // namespace

QString accessDenialTypeText(AccessDenialType type) {
    switch (type) {
    case AccessDenialType::unauthenticated:
        return QStringLiteral("AccessDenialType.unauthenticated");
    case AccessDenialType::rbacForbidden:
        return QStringLiteral("AccessDenialType.rbacForbidden");
    case AccessDenialType::none:
        break;
    }
    return QStringLiteral("AccessDenialType.none");
}

// The query is cut first, then the fragment, which works in either order: "/fees?x=1#top" and
// "/fees#top?x=1" both give "/fees".
QString PermissionGuard::pathOf(const QString& route) {
    QString path = route.section(QLatin1Char('?'), 0, 0);
    return path.section(QLatin1Char('#'), 0, 0);
}

// Four broad permissions stand for every other one, so a user with "*" passes whichever permission
// is asked for.
bool PermissionGuard::hasPermission(const QStringList& permissions, const QString& permission) {
    for (const char* any : {"super_admin", "school_admin", "all", "*"}) {
        if (permissions.contains(QString::fromLatin1(any)))
            return true;
    }
    return permissions.contains(permission);
}

bool PermissionGuard::canUserAccessRoute(const QString& route, const std::optional<GuardedUser>& user) {
    if (route == QLatin1String("/auth"))
        return true;
    if (!user)
        return false;
    if (user->isSuperuser || user->isSuperAdmin)
        return true;
    // The administrator roles are matched untrimmed on purpose; the per-route roles below are trimmed.
    const QString role = user->role.toLower();
    // A role of " Admin " does not match here because of its spaces, while " Teacher " still
    // reaches "/exams" through the trimmed comparison at the end.
    for (const char* admin : {"super_admin", "school_admin", "admin", "principal"}) {
        if (role == QLatin1String(admin))
            return true;
    }
    // Checked before the table, so these two permissions also open paths that have no rule. "all"
    // and "*" work only through hasPermission, and so only on paths whose rule lists permissions.
    if (user->permissions.contains(QStringLiteral("super_admin")) ||
        user->permissions.contains(QStringLiteral("school_admin")))
        return true;

    // The lookup needs the exact path: "/fees" has a rule, "/fees/12" has none and is refused.
    const auto rule = routeRules().constFind(pathOf(route));
    if (rule == routeRules().constEnd())
        return false;
    if (rule->alwaysAllowed)
        return true;
    for (const QString& permission : rule->permissions) {
        if (hasPermission(user->permissions, permission))
            return true;
    }
    return rule->roles.contains(role.trimmed());
}

bool PermissionGuard::canAccessRoute(const QString& route, const std::optional<GuardedUser>& user) {
    return canUserAccessRoute(route, user);
}

// The order of the checks picks the reason: a missing user is told to sign in before any rule is
// consulted. An empty result has type none and means that access is granted.
AccessDenial PermissionGuard::getAccessDenial(const QString& route, const std::optional<GuardedUser>& user) {
    if (route == QLatin1String("/auth"))
        return {};
    if (!user)
        return {AccessDenialType::unauthenticated,
                QStringLiteral("Authentication required to access this area.")};
    if (!canUserAccessRoute(route, user))
        return {AccessDenialType::rbacForbidden,
                QStringLiteral(
                    "Access Denied: Your user role (%1) does not have permission to access this module.")
                    .arg(user->role)};
    return {};
}
