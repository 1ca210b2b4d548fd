/*
 * Sets up a signed-in or signed-out AuthBloc for tests. The session is first written to storage,
 * then the global service locator is emptied and given an AuthBloc factory, and a status check
 * makes the bloc pick the session up. As the locator is shared by the process, two fixtures must
 * not live at once.
 */
#pragma once

#include "core/cache/ScopedReadCacheImpl.h"
#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/services/BiometricAuthService.h"
#include "support/AnswerText.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/SessionAuthRepository.h"

#include <optional>

inline AuthSession sessionFor(const QString& role, bool superuser = false) {
    AuthSession session;
    session.user.id = answerText(u"u1");
    session.user.email = answerText(u"amina@aspen.test");
    session.user.firstName = answerText(u"Amina");
    session.user.lastName = answerText(u"Raza");
    session.user.role = answerText(role);
    session.user.isSuperuser = superuser;
    session.tenant =
        TenantModel(answerText(u"t-42"), answerText(u"Aspen School System"), answerText(u"SCH-1"));
    session.access = answerText(u"token");
    return session;
}

// A fresh service locator holding an AuthBloc that has signed in with the given session (or stays
// signed out), over a fake backend. Tests register the repositories they need beside it.
struct SessionFixture : BackendClient {
    SessionAuthRepository sessions;
    ScopedReadCacheImpl cache;
    BiometricAuthService biometrics{storage};

    explicit SessionFixture(std::optional<AuthSession> session) {
        sessions.session = std::move(session);
        sessions.storage = &storage;
        // Without a session this stores nothing, so the status check below finds the user signed
        // out.
        awaitTask(sessions.keep());
        auto& locator = ServiceLocator::instance();
        locator.reset();
        // The factory runs at the first get(), a few lines down, and captures `this`, which is why
        // the fixture cannot be copied.
        locator.registerLazySingleton<AuthBloc>(
            [this] { return std::make_unique<AuthBloc>(sessions, cache, biometrics); });
        awaitTask(locator.get<AuthBloc>().handle(CheckAuthStatusRequested{}));
    }
    // The body runs before the members are destroyed, so the locator lets go of the bloc while the
    // repository, cache and biometrics it was built over still exist.
    ~SessionFixture() { ServiceLocator::instance().reset(); }
    SessionFixture(const SessionFixture&) = delete;
    SessionFixture& operator=(const SessionFixture&) = delete;

    AuthBloc& bloc() { return ServiceLocator::instance().get<AuthBloc>(); }
};
