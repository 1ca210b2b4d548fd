#pragma once

#include "core/cache/ScopedReadCacheImpl.h"
#include "core/di/ServiceLocator.h"
#include "features/auth/data/repositories/AuthRepository.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/services/BiometricAuthService.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <optional>

// The session side of sign-in, as the state machine sees it: whatever session the test sets.
class SessionRepository final : public AuthRepository {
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

inline AuthSession sessionFor(const QString& role, bool superuser = false) {
    AuthSession session;
    session.user.id = QStringLiteral("u1");
    session.user.email = QStringLiteral("amina@aspen.test");
    session.user.firstName = QStringLiteral("Amina");
    session.user.lastName = QStringLiteral("Raza");
    session.user.role = role;
    session.user.isSuperuser = superuser;
    session.tenant =
        TenantModel(QStringLiteral("t-42"), QStringLiteral("Aspen School System"), QStringLiteral("SCH-1"));
    session.access = QStringLiteral("token");
    return session;
}

// A fresh service locator holding an AuthBloc that has signed in with the given session (or stays
// signed out), over a fake backend. Tests register the repositories they need beside it.
struct SignedInFixture : BackendClient {
    SessionRepository sessions;
    ScopedReadCacheImpl cache;
    BiometricAuthService biometrics{storage};

    explicit SignedInFixture(std::optional<AuthSession> session) {
        sessions.session = std::move(session);
        auto& locator = ServiceLocator::instance();
        locator.reset();
        locator.registerLazySingleton<AuthBloc>(
            [this] { return std::make_unique<AuthBloc>(sessions, cache, biometrics); });
        awaitTask(locator.get<AuthBloc>().handle(CheckAuthStatusRequested{}));
    }
    ~SignedInFixture() { ServiceLocator::instance().reset(); }
    SignedInFixture(const SignedInFixture&) = delete;
    SignedInFixture& operator=(const SignedInFixture&) = delete;

    AuthBloc& bloc() { return ServiceLocator::instance().get<AuthBloc>(); }
};
