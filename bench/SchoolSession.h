// Signed in as a school administrator against a school's server (SchoolServer.h) at `origin`, with
// every repository a page finds in the service locator over one client, and the encrypted local
// store opened, as the application opens it, when a page first needs it. The route guard sees the
// signed-in user.
#pragma once

#include "app/router/AppRoutes.h"
#include "core/di/ServiceLocator.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/auth/domain/GuardedUserOf.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/FeeDeskServices.h"
#include "support/SessionFixture.h"
#include "support/TestStore.h"

#include <QString>
#include <memory>
#include <optional>

// Builds the signed-in state by filling the process-wide service locator and the route guard's
// user provider, and empties both again on destruction. The constructor points the client at the
// server and saves the tokens before it registers anything. The factories it registers run on
// first lookup and hold pointers to the client and the key store, so they must not be used once
// this object is gone. As the locator is shared by the process, two sessions must not overlap.
struct SchoolSession : SessionFixture {
    TestKeyStore keys;

    explicit SchoolSession(const QString& origin)
        : SessionFixture(sessionFor(QStringLiteral("school_admin"))) {
        client.updateBaseUrl(origin + QStringLiteral("/api/v1"));
        awaitTask(storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("refresh"),
                                         QStringLiteral("t-42")));
        provide<AcademicsRepository, AttendanceRemoteRepository, BranchRemoteRepository, FeeRemoteRepository,
                LibraryRemoteRepository, NotificationsRemoteRepository, ReportsRemoteRepository,
                StaffRemoteRepository, StudentRemoteRepository, TransactionOutcomeVerifier>();
        registerFeeDeskServices(storage);
        ServiceLocator& locator = ServiceLocator::instance();
        // The factory below runs after the constructor has returned, so it captures a pointer to
        // the member and its own copy of the path, not references to locals.
        TestKeyStore* keyStore = &keys;
        const QString folder = dir.path();
        locator.registerLazySingleton<AppDatabase>(
            [keyStore, folder] { return makeTestDatabase(*keyStore, folder); });
        // The database is looked up inside the factory, not here, so registering this service does
        // not open the store.
        locator.registerLazySingleton<ExaminationService>([] {
            return std::make_unique<ExaminationService>(ServiceLocator::instance().get<AppDatabase>());
        });
        locator.registerLazySingleton<AttendanceLocalRepository>([] {
            return std::make_unique<AttendanceLocalRepository>(ServiceLocator::instance().get<AppDatabase>());
        });
        // The session is read at each call, so the guard follows a later sign-in or sign-out;
        // without a session it gets no user.
        AppRoutes::setCurrentUserProvider([]() -> std::optional<GuardedUser> {
            const AuthSession* session = ServiceLocator::instance().get<AuthBloc>().session();
            return session ? std::optional(guardedUserOf(session->user)) : std::nullopt;
        });
    }
    ~SchoolSession() {
        // The provider goes first because it looks up AuthBloc in the locator that the next line
        // empties. Both steps run in the destructor's body, while keys and the inherited client
        // still exist.
        AppRoutes::setCurrentUserProvider({});
        ServiceLocator::instance().reset();
    }
    SchoolSession(const SchoolSession&) = delete;
    SchoolSession& operator=(const SchoolSession&) = delete;

    // The fold over the comma operator registers one lazy singleton per listed type, so each type
    // needs a constructor that accepts the shared DioClient.
    template <typename... Repositories> void provide() {
        DioClient* shared = &client;
        (ServiceLocator::instance().registerLazySingleton<Repositories>(
             [shared] { return std::make_unique<Repositories>(*shared); }),
         ...);
    }
};
