#pragma once

#include "core/cache/ScopedReadCacheImpl.h"
#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/services/BiometricAuthService.h"
#include "support/AnswerText.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/SessionAuthRepository.h"

#include <QWidget>
#include <memory>

// A user signed in to school "s1" over the fake backend, with AuthBloc in a fresh service locator
// and a shown window for pages; tests register the repositories they need over `client`.
struct SignedInFixture : BackendClient {
    SessionAuthRepository sessions;
    ScopedReadCacheImpl cache;
    BiometricAuthService biometrics{storage};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    SignedInFixture() {
        AuthSession session;
        session.user.id = answerText(u"u1");
        session.user.username = answerText(u"admin");
        session.user.role = answerText(u"school_admin");
        session.tenant = TenantModel(answerText(u"s1"), answerText(u"North School"), answerText(u"NS"));
        session.access = answerText(u"token");
        sessions.session = session;
        sessions.storage = &storage;
        awaitTask(sessions.keep());
        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        locator.registerLazySingleton<AuthBloc>(
            [this] { return std::make_unique<AuthBloc>(sessions, cache, biometrics); });
        awaitTask(bloc().handle(CheckAuthStatusRequested{}));
        window->resize(1280, 800);
        window->show();
    }
    ~SignedInFixture() {
        window.reset();
        ServiceLocator::instance().reset();
    }
    SignedInFixture(const SignedInFixture&) = delete;
    SignedInFixture& operator=(const SignedInFixture&) = delete;

    AuthBloc& bloc() { return ServiceLocator::instance().get<AuthBloc>(); }

    template <typename Repository> void provide() {
        DioClient* shared = &client;
        ServiceLocator::instance().registerLazySingleton<Repository>(
            [shared] { return std::make_unique<Repository>(*shared); });
    }

    // A switch to another school, as the header's school switcher posts it.
    void switchSchool(const QString& id) {
        const SwitchTenantRequested event{
            TenantModel(answerText(id), answerText(QStringLiteral("School %1").arg(id)), answerText(id))};
        awaitTask(bloc().handle(event));
    }
};
