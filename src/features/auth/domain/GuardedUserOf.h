#pragma once

#include "core/security/PermissionGuard.h"
#include "features/auth/data/models/User.h"

// What the route guard judges of a signed-in user.
inline GuardedUser guardedUserOf(const User& user) {
    return GuardedUser{user.isSuperuser, user.isSuperAdmin(), user.role, user.permissions};
}
