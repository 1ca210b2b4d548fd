#pragma once

#include "features/auth/data/models/TenantModel.h"
#include "features/auth/data/models/UserModel.h"

// The signed-in identity: who, in which school, with which tokens.
struct AuthSession {
    UserModel user;
    TenantModel tenant;
    QString access;  // empty when none
    QString refresh; // empty when none
    bool isOffline = false;

    AuthSession copyWith(TenantModel newTenant) const {
        AuthSession copy = *this;
        copy.tenant = std::move(newTenant);
        return copy;
    }

    bool operator==(const AuthSession&) const = default;
};
