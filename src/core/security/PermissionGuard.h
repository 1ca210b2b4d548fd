#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class AccessDenialType { none, unauthenticated, rbacForbidden };

// "AccessDenialType." followed by the value's name.
QString accessDenialTypeText(AccessDenialType type);

struct AccessDenial {
    AccessDenialType type = AccessDenialType::none;
    QString message;
};

// What the guard reads of a signed-in user (the auth feature builds it from its user record).
struct GuardedUser {
    bool isSuperuser = false;
    bool isSuperAdmin = false;
    QString role; // as stored
    QStringList permissions;
};

// Role and permission rules per route. Pure functions of the route text and the user; an absent
// user means nobody is signed in.
class PermissionGuard final {
public:
    static bool canAccessRoute(const QString& route, const std::optional<GuardedUser>& user);
    static bool canUserAccessRoute(const QString& route, const std::optional<GuardedUser>& user);
    static bool hasPermission(const QStringList& permissions, const QString& permission);
    static AccessDenial getAccessDenial(const QString& route, const std::optional<GuardedUser>& user);

    // The route text without its query ("?...") and fragment ("#...").
    static QString pathOf(const QString& route);
};
