#pragma once

#include "features/auth/domain/AuthEvent.h"
#include "features/auth/domain/AuthState.h"

#include <QCoro/QCoroTask>
#include <QObject>

class AuthRepository;
class BiometricAuthService;
class ScopedReadCache;

// The one authority on who is signed in. Pages post events; the bloc runs them through the
// repository and publishes each new state through `stateChanged`. A state equal to the current one
// is not published again.
class AuthBloc final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthBloc)

public:
    AuthBloc(AuthRepository& repository, ScopedReadCache& cache, BiometricAuthService& biometrics,
             QObject* parent = nullptr);
    ~AuthBloc() override;

    const AuthState& state() const { return m_state; }
    // The signed-in session, or null when the state is not AuthAuthenticated.
    const AuthSession* session() const;

    // Posts the event; handlers start on the event loop in the order posted and may overlap while
    // an earlier one waits on the network.
    void add(AuthEvent event);
    // Runs the event's handler now and completes when it has finished. Never throws.
    QCoro::Task<> handle(AuthEvent event);

    static inline const QString sessionExpiredMessage =
        QStringLiteral("Your session has expired. Please sign in again.");

public slots:
    // The server refused the session and no refresh could renew it: a signed-in user is signed out
    // with the reason; during the start-up check the check's signed-out state carries it.
    void sessionEnded();

signals:
    void stateChanged(const AuthState& state);
    // A school or campus switch failed: the previous school stays selected.
    void tenantSwitchFailed(const QString& message);
    // The server ended the signed-in session; emitted while its session is still the state, before
    // the signed-out state follows, so what it leaves unsaved can be kept for the same user and school.
    void sessionEndedByServer(const AuthSession& session);

private:
    QCoro::Task<> onCheckAuthStatus();
    QCoro::Task<> onLogin(LoginSubmitted event);
    QCoro::Task<> onSwitchTenant(SwitchTenantRequested event);
    QCoro::Task<> onLogout();
    QCoro::Task<AuthUnauthenticated> signedOutState();
    QCoro::Task<> signOutEndedSession();
    bool isCheckingSession() const;
    void emitState(AuthState state);

    AuthRepository& m_repository;
    ScopedReadCache& m_cache;
    BiometricAuthService& m_biometrics;
    AuthState m_state = AuthInitial{};
    bool m_sessionEndedDuringCheck = false;
};
