/*
 * Runs the app's sign-in state: events come in through add, a handler awaits the repository, and
 * emitState stores and announces the result. Handlers show a loading state first, except for the
 * school switch, which leaves the present session on screen. Before a handler emits its result it
 * checks a QPointer to the object, which may have been destroyed during the wait. A session ended
 * by the server comes in through sessionEnded, which signs out at once or, during the session
 * check, leaves a note for that check.
 */
#include "features/auth/domain/AuthBloc.h"

#include "core/cache/ScopedReadCache.h"
#include "core/errors/AppException.h"
#include "core/network/FailureMessage.h"
#include "core/storage/SecureStorageException.h"
#include "features/auth/data/repositories/AuthRepository.h"
#include "features/auth/services/BiometricAuthService.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcAuthBloc, "app.auth.bloc")

namespace {

QString describe(const std::exception& error) {
    return failureMessage(error);
}

} // namespace

// Joins school and branch: tenant "7" with branch "2" gives "7|2", and without a branch "7|". The
// bar is there for every signed-in state, so the empty text can only mean that no one is signed
// in.
QString workplaceKey(const AuthState& state) {
    const auto* signedIn = std::get_if<AuthAuthenticated>(&state);
    if (!signedIn)
        return {};
    const Tenant& tenant = signedIn->session.tenant;
    return tenant.id + QLatin1Char('|') + tenant.branchId.value_or(QString());
}

// std::visit needs an overload for each state, so a state type added without one does not compile.
// The signed-in text names ids only and leaves the tokens out.
QString describe(const AuthState& state) {
    struct Describer {
        QString operator()(const AuthInitial&) const { return QStringLiteral("AuthInitial"); }
        QString operator()(const AuthLoading& s) const {
            return QStringLiteral("AuthLoading(%1)").arg(s.message);
        }
        QString operator()(const AuthAuthenticated& s) const {
            return QStringLiteral("AuthAuthenticated(user %1, tenant %2, branch %3)")
                .arg(s.session.user.id, s.session.tenant.id,
                     s.session.tenant.branchId.value_or(QStringLiteral("-")));
        }
        QString operator()(const AuthUnauthenticated& s) const {
            return QStringLiteral("AuthUnauthenticated(%1, %2%3)")
                .arg(s.hasOfflineCredentials ? QStringLiteral("true") : QStringLiteral("false"),
                     s.cachedUsername.value_or(QStringLiteral("null")),
                     s.reason ? QStringLiteral(", ") + *s.reason : QString());
        }
        QString operator()(const AuthFailureState& s) const {
            return QStringLiteral("AuthFailureState(%1, %2)")
                .arg(s.message, s.isNetworkError ? QStringLiteral("network") : QStringLiteral("auth"));
        }
    };
    return std::visit(Describer{}, state);
}

AuthBloc::AuthBloc(AuthRepository& repository, ScopedReadCache& cache, BiometricAuthService& biometrics,
                   QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_cache(cache)
    , m_biometrics(biometrics) {
    // Lets the state travel as an argument of queued signal connections.
    qRegisterMetaType<AuthState>();
}

AuthBloc::~AuthBloc() = default;

// The pointer leads into m_state, so it must not be kept past the next state change. It is null
// when no one is signed in.
const AuthSession* AuthBloc::session() const {
    const auto* authenticated = std::get_if<AuthAuthenticated>(&m_state);
    return authenticated ? &authenticated->session : nullptr;
}

// The zero timer lets add return before the event is handled, and with this object as context the
// call is dropped if the object is destroyed first. Events do not wait for a running handler: once
// that handler suspends, the next event can start.
void AuthBloc::add(AuthEvent event) {
    QTimer::singleShot(0, this, [this, event = std::move(event)] { handle(event); });
}

// The event is taken by value and so lives in the coroutine frame, which keeps the get_if pointers
// into it valid across the waits. The last branch takes whatever is none of the three types tested
// before it.
QCoro::Task<> AuthBloc::handle(AuthEvent event) {
    if (std::holds_alternative<CheckAuthStatusRequested>(event))
        co_await onCheckAuthStatus();
    else if (const auto* login = std::get_if<LoginSubmitted>(&event)) {
        auto onLoginTask = onLogin(*login);
        co_await std::move(onLoginTask);
    } else if (const auto* switchTenant = std::get_if<SwitchTenantRequested>(&event)) {
        auto onSwitchTenantTask = onSwitchTenant(*switchTenant);
        co_await std::move(onSwitchTenantTask);
    } else
        co_await onLogout();
}

void AuthBloc::emitState(AuthState state) {
    // An equal state is not announced again, so listeners hear only of changes.
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit stateChanged(m_state);
}

QCoro::Task<AuthUnauthenticated> AuthBloc::signedOutState() {
    const bool hasOfflineCredentials = co_await m_repository.hasOfflineCredentials();
    std::optional<QString> cachedUsername = co_await m_repository.getCachedOfflineUsername();
    co_return AuthUnauthenticated{hasOfflineCredentials, std::move(cachedUsername)};
}

namespace {
const QString kCheckingSession = QStringLiteral("Checking active session...");
} // namespace

// The message is what tells this loading state from those of login and logout, so
// onCheckAuthStatus has to use the same constant.
bool AuthBloc::isCheckingSession() const {
    const auto* loading = std::get_if<AuthLoading>(&m_state);
    return loading && loading->message == kCheckingSession;
}

void AuthBloc::sessionEnded() {
    if (isCheckingSession()) {
        // No session is on screen yet, so there is none to sign out. onCheckAuthStatus reads the
        // flag when it finishes and gives the expiry as the reason.
        m_sessionEndedDuringCheck = true;
        return;
    }
    // The signal goes out before the sign-out starts, because the session it passes still lies in
    // m_state. When no one is signed in the call does nothing.
    if (const AuthSession* ended = session()) {
        emit sessionEndedByServer(*ended);
        signOutEndedSession();
    }
}

QCoro::Task<> AuthBloc::signOutEndedSession() {
    QPointer<AuthBloc> self(this);
    qCInfo(lcAuthBloc) << "The server ended the session; signing out";
    m_cache.invalidateAll();
    // If the offline record cannot be read, this default state is used, so the user is signed out
    // all the same, only without a remembered name.
    AuthUnauthenticated next;
    try {
        next = co_await signedOutState();
    } catch (const std::exception& error) {
        qCWarning(lcAuthBloc) << "Offline record unreadable after the session ended:" << error.what();
    }
    next.reason = sessionExpiredMessage;
    if (self)
        emitState(std::move(next));
}

QCoro::Task<> AuthBloc::onCheckAuthStatus() {
    QPointer<AuthBloc> self(this);
    // Reset before the loading state goes out, because from then on sessionEnded may set it.
    m_sessionEndedDuringCheck = false;
    emitState(AuthLoading{kCheckingSession});
    // Signed out is the starting value, and a failed check or a declined biometric prompt leaves
    // it in place. Biometrics are asked for only when a session was found and they are enabled.
    AuthState next = AuthUnauthenticated{};
    try {
        const std::optional<AuthSession> session = co_await m_repository.getCurrentSession();
        if (!self)
            co_return;
        if (!session) {
            next = co_await signedOutState();
        } else {
            bool unlocked = true;
            const bool biometricsEnabled = co_await m_biometrics.isEnabled();
            if (biometricsEnabled)
                unlocked = co_await m_biometrics.authenticate();
            if (unlocked)
                next = AuthAuthenticated{*session};
        }
    } catch (const KeyringUnavailableException& error) {
        // The stored sign-in is there but locked away for now: the user is told why, and signs in
        // once the keyring is unlocked.
        qCWarning(lcAuthBloc).noquote() << "Session check failed:" << error.message();
        next = AuthUnauthenticated{false, std::nullopt, error.message()};
    } catch (const std::exception& error) {
        qCWarning(lcAuthBloc) << "Session check failed:" << error.what();
    }
    if (!self)
        co_return;
    // An ending reported during the check replaces a reason set above, such as the keyring
    // message.
    if (auto* signedOut = std::get_if<AuthUnauthenticated>(&next); signedOut && m_sessionEndedDuringCheck)
        signedOut->reason = sessionExpiredMessage;
    m_sessionEndedDuringCheck = false;
    emitState(std::move(next));
}

QCoro::Task<> AuthBloc::onLogin(LoginSubmitted event) {
    QPointer<AuthBloc> self(this);
    emitState(AuthLoading{QStringLiteral("Authenticating with server...")});
    AuthState next;
    try {
        auto loginTask = m_repository.login(event.username, event.password);
        AuthSession session = co_await std::move(loginTask);
        next = AuthAuthenticated{std::move(session)};
    } catch (const NetworkException& error) {
        // The flag is true only for a connection problem; refusals and other failures carry false.
        next = AuthFailureState{error.detail(), true};
    } catch (const AuthException& error) {
        next = AuthFailureState{error.detail(), false};
    } catch (const std::exception& error) {
        next = AuthFailureState{QStringLiteral("Login failed: ") + describe(error), false};
    }
    if (self)
        emitState(std::move(next));
}

QCoro::Task<> AuthBloc::onSwitchTenant(SwitchTenantRequested event) {
    QPointer<AuthBloc> self(this);
    std::optional<AuthSession> switched;
    QString failure;
    try {
        auto switchTenantTask = m_repository.switchTenant(event.tenant);
        switched = co_await std::move(switchTenantTask);
    } catch (const std::exception& error) {
        failure = describe(error);
    }
    if (!self)
        co_return;
    if (!switched) {
        // Requests still carry the previous school, so the previous school stays on screen.
        qCWarning(lcAuthBloc) << "School switch failed:" << failure;
        emit tenantSwitchFailed(failure);
        co_return;
    }
    // Emptied before the new state is announced, so that listeners reading on that signal do not
    // get the former school's cached data.
    m_cache.invalidateAll();
    emitState(AuthAuthenticated{*switched});
}

QCoro::Task<> AuthBloc::onLogout() {
    QPointer<AuthBloc> self(this);
    emitState(AuthLoading{QStringLiteral("Logging out...")});
    // Emptied before the first wait, so the cached data is dropped even when the repository's
    // sign-out fails.
    m_cache.invalidateAll();
    try {
        co_await m_repository.logout();
    } catch (const std::exception& error) {
        qCWarning(lcAuthBloc) << "Sign-out could not finish cleanly:" << error.what();
    }
    if (!self)
        co_return;
    // Stays as it is when the offline record cannot be read, so the user still leaves the loading
    // state.
    AuthState next = AuthUnauthenticated{};
    try {
        next = co_await signedOutState();
    } catch (const std::exception& error) {
        qCWarning(lcAuthBloc) << "Offline record unreadable after sign-out:" << error.what();
    }
    if (self)
        emitState(std::move(next));
}
