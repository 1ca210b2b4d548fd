/*
 * Registers the repositories and the shared report reads that the shell looks up, built over the
 * session fixture's client, and lets the router judge routes by the user held in the same
 * AuthBloc. The factories run when a service is first asked for, so a test can still set backend
 * answers or register more services before it makes a shell. The fixture has to exist before the
 * shell does and outlive it. The destructor takes the user provider out of the router again,
 * because that is static and would stay in force for the next test.
 */
#pragma once

#include "app/router/AppRoutes.h"
#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/domain/GuardedUserOf.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/reports/services/ReportReads.h"
#include "support/SessionFixture.h"

// Everything the shell looks up, against a fake backend.
struct ShellFixture : SessionFixture {
    explicit ShellFixture(std::optional<AuthSession> session)
        : SessionFixture(std::move(session)) {
        auto& locator = ServiceLocator::instance();
        // This factory and the ones below that capture `this` reach the client through it, so the
        // fixture must stay at one address while lookups are made.
        locator.registerLazySingleton<ReportsRemoteRepository>(
            [this] { return std::make_unique<ReportsRemoteRepository>(client); });
        // The platform figures the shell and the dashboard share, as the application registers them.
        locator.registerLazySingleton<ReportReads>(
            [] { return std::make_unique<ReportReads>(slIfRegistered<ReportsRemoteRepository>()); });
        locator.registerLazySingleton<PlatformTenantRepository>(
            [this] { return std::make_unique<PlatformTenantRepository>(client); });
        locator.registerLazySingleton<NotificationsRemoteRepository>(
            [this] { return std::make_unique<NotificationsRemoteRepository>(client); });
        locator.registerLazySingleton<BranchRemoteRepository>(
            [this] { return std::make_unique<BranchRemoteRepository>(client); });
        // The router judges guarded routes against the same session.
        AppRoutes::setCurrentUserProvider([]() -> std::optional<GuardedUser> {
            // The session is looked up at each call instead of being captured, so the router's
            // answer follows a sign-in or sign-out in the middle of a test.
            const AuthSession* session = ServiceLocator::instance().get<AuthBloc>().session();
            if (!session)
                return std::nullopt;
            return guardedUserOf(session->user);
        });
    }
    ~ShellFixture() { AppRoutes::setCurrentUserProvider({}); }

    // The three reads a refresh repeats, all answering: 3 unread, 12 schools, one tenant.
    void serveLiveReads() {
        backend.on("GET", "/api/v1/notifications/unread-count/",
                   FakeResponse::json(200, R"({"unread_count":3})"));
        backend.on("GET", "/api/v1/reports/super-admin/",
                   FakeResponse::json(200, R"({"summary":{"schools":{"total":12}}})"));
        backend.on("GET", "/api/v1/subscriptions/platform/tenants/",
                   FakeResponse::json(200, R"({"results":[{"id":"1","name":"A"}]})"));
    }
};
