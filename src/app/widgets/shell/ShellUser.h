#pragma once

#include "core/security/PermissionGuard.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the shell's frame, sidebars and navigation read of the signed-in user, as plain values so
// they can be built and tested without a session.
struct ShellUser {
    QString email;
    QString firstName;
    QString lastName;
    QString fullName;
    QString role; // as stored
    bool isSuperuser = false;
    bool isSuperAdmin = false;
    QStringList permissions;

    GuardedUser guarded() const { return {isSuperuser, isSuperAdmin, role, permissions}; }

    bool operator==(const ShellUser&) const = default;
};

using OptionalShellUser = std::optional<ShellUser>;

inline std::optional<GuardedUser> guardedUser(const OptionalShellUser& user) {
    return user ? std::optional<GuardedUser>(user->guarded()) : std::nullopt;
}
