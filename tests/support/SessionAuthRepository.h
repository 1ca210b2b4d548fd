#pragma once

#include "core/errors/AppException.h"
#include "core/storage/SecureStorageService.h"
#include "features/auth/data/repositories/AuthRepository.h"
#include "support/AnswerText.h"

#include <optional>

// The session side of sign-in, as the state machine sees it: whatever session the test sets.
// A tenant switch takes the given tenant as is. With `storage`, the session's token and school are
// kept where the HTTP client reads them, as the application's repository keeps them, so requests
// carry the signed-in school.
class SessionAuthRepository final : public AuthRepository {
public:
    std::optional<AuthSession> session;
    SecureStorageService* storage = nullptr;

    QCoro::Task<AuthSession> login(QString, QString) override {
        co_await keep();
        co_return *session;
    }
    QCoro::Task<std::optional<AuthSession>> getCurrentSession() override { co_return session; }
    // As the application's repository: the switch carries on the stored session's tokens, and a
    // switch without a session stores nothing.
    QCoro::Task<AuthSession> switchTenant(TenantModel tenant) override {
        if (storage) {
            const std::optional<QString> access = co_await storage->getAccessToken();
            if (!session || !access || access->isEmpty())
                throw AuthException(QStringLiteral("Active user session not found."));
            session->access = *access;
            session->refresh = (co_await storage->getRefreshToken()).value_or(QString());
        }
        session->tenant = std::move(tenant);
        co_await keep();
        co_return *session;
    }
    QCoro::Task<> logout() override {
        session.reset();
        if (storage)
            co_await storage->clearAuthTokens();
    }
    // Stores the session's token and school for the client.
    QCoro::Task<> keep() {
        if (!storage || !session)
            co_return;
        auto saveAuthTokensTask =
            storage->saveAuthTokens(session->access, session->refresh, session->tenant.id);
        co_await std::move(saveAuthTokensTask);
    }
    QCoro::Task<bool> hasOfflineCredentials() override { co_return false; }
    QCoro::Task<std::optional<QString>> getCachedOfflineUsername() override { co_return std::nullopt; }
};

// A signed-in session of one user at one school, its texts made at run time as a read answer's are.
inline AuthSession sessionAt(const QString& tenantId, const QString& schoolName, const QString& role,
                             bool superuser = false) {
    AuthSession session;
    session.user.id = answerText(u"u1");
    session.user.email = answerText(u"amina@aspen.test");
    session.user.firstName = answerText(u"Amina");
    session.user.role = answerText(role);
    session.user.isSuperuser = superuser;
    session.tenant = TenantModel(answerText(tenantId), answerText(schoolName), answerText(u"SCH-1"));
    session.access = answerText(u"token");
    return session;
}
