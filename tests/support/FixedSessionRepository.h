#pragma once

#include "features/auth/data/repositories/AuthRepository.h"

#include <optional>

// The session side of sign-in, as the state machine sees it: whatever session the test sets. A
// switch replaces the session's tenant.
class FixedSessionRepository final : public AuthRepository {
public:
    std::optional<AuthSession> session;

    QCoro::Task<AuthSession> login(QString, QString) override { co_return *session; }
    QCoro::Task<std::optional<AuthSession>> getCurrentSession() override { co_return session; }
    QCoro::Task<AuthSession> switchTenant(TenantModel tenant) override {
        session->tenant = std::move(tenant);
        co_return *session;
    }
    QCoro::Task<> logout() override {
        session.reset();
        co_return;
    }
    QCoro::Task<bool> hasOfflineCredentials() override { co_return false; }
    QCoro::Task<std::optional<QString>> getCachedOfflineUsername() override { co_return std::nullopt; }
};
