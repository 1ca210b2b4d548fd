/*
 * Finds the signed-in user through the service locator and judges a user by flag and role name.
 * The tests hold no state and take the user as an argument, so currentUser()'s result, null
 * included, can be passed straight in.
 */
#include "features/academics/domain/AcademicRoles.h"

#include "core/di/ServiceLocator.h"
#include "features/auth/data/models/User.h"
#include "features/auth/domain/AuthBloc.h"

namespace AcademicRoles {

const User* currentUser() {
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<AuthBloc>())
        return nullptr;
    const AuthSession* session = locator.get<AuthBloc>().session();
    return session ? &session->user : nullptr;
}

bool isSchoolAdmin(const User* user) {
    if (!user)
        return false;
    const QString role = user->role.toLower();
    // The superuser flag passes whatever the role says; otherwise "School_Admin" passes, because
    // it was lowered to "school_admin" above.
    return user->isSuperuser || role == QLatin1String("super_admin") ||
           role == QLatin1String("school_admin") || role == QLatin1String("admin");
}

bool isBranchAdmin(const User* user) {
    if (!user)
        return false;
    const QString role = user->role.toLower();
    return role == QLatin1String("branch_admin") || role == QLatin1String("principal");
}

bool canEditStructure(const User* user) {
    return isSchoolAdmin(user) || isBranchAdmin(user);
}

} // namespace AcademicRoles
