#pragma once

#include "app/router/AppRouter.h"
#include "core/security/PermissionGuard.h"

#include <functional>
#include <optional>

// The application's one route table: "/auth" outside the shell, every other route inside it.
class AppRoutes final {
public:
    static QList<RouteDefinition> table();

    // The guarded routes' redirect: "/" when the guard refuses the signed-in user, else nothing.
    static std::optional<QString> _rbacRedirect(const QString& path);

    // The user the guard judges now: the signed-in user of the authentication state, if any.
    static std::optional<GuardedUser> currentUser();
    // Replaces where currentUser() comes from; for tests. An empty function restores the default.
    static void setCurrentUserProvider(std::function<std::optional<GuardedUser>()> provider);

    // The "tab" query value to a page's initial tab.
    static int studentsInitialTab(const std::optional<QString>& tab);
    static int classesInitialTab(const std::optional<QString>& tab);
};

// The process-wide router, created at its first use with the table above, starting at "/auth".
AppRouter& appRouter();
