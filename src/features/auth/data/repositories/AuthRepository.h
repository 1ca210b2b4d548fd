#pragma once

#include "features/auth/data/models/AuthSession.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The identity service's data side: sign-in, session restore, school switch, sign-out and the
// record of the last online sign-in.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    // Throws NetworkException when the server cannot be reached and AuthException when it refuses.
    virtual QCoro::Task<AuthSession> login(QString username, QString password) = 0;
    // The session restored from the stored token; absent when there is none or the server refused it.
    virtual QCoro::Task<std::optional<AuthSession>> getCurrentSession() = 0;
    // Makes `tenant` the working school for later requests; throws AuthException without a user.
    virtual QCoro::Task<AuthSession> switchTenant(TenantModel tenant) = 0;
    // Revokes the refresh token when online and always removes the session keys.
    virtual QCoro::Task<> logout() = 0;
    virtual QCoro::Task<bool> hasOfflineCredentials() = 0;
    virtual QCoro::Task<std::optional<QString>> getCachedOfflineUsername() = 0;
};
