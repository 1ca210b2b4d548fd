/*
 * Looks the answer up in the registered AuthBloc on every call and keeps no copy, so later calls
 * can differ.
 */
#include "features/auth/domain/SignedInSchool.h"

#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"

std::optional<Tenant> signedInSchool() {
    if (auto* bloc = slIfRegistered<AuthBloc>()) {
        if (const AuthSession* session = bloc->session())
            return session->tenant;
    }
    return std::nullopt;
}

std::optional<QString> signedInSchoolId() {
    const std::optional<Tenant> school = signedInSchool();
    // A session whose school has an empty id counts as none.
    if (!school || school->id.isEmpty())
        return std::nullopt;
    return school->id;
}
