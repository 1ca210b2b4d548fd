/*
 * Drives the AuthBloc state machine over the real repository, client and read cache, and compares
 * the states it publishes with the expected sequence. BlocFixture extends AuthFixture with these
 * parts, connects the client's sessionEnded signal to the bloc and appends each published state to
 * a list. run() hands over one event and waits until it is handled, whereas add() leaves the event
 * to the event loop and has a test of its own. Tests about a later step restore a session first
 * and then clear the list, so that it holds the states of that step alone.
 */
#include "core/cache/ScopedReadCacheImpl.h"
#include "features/auth/AuthTestFixture.h"
#include "features/auth/data/models/AuthSessionModel.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/services/BiometricAuthService.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The bloc over the real identity stack, recording every published state.
struct BlocFixture : AuthFixture {
    // The bloc's constructor takes the cache and the biometric service, so both are declared
    // before it: members are built in the order of declaration.
    ScopedReadCacheImpl cache;
    BiometricAuthService biometrics{storage};
    AuthBloc bloc{*repository, cache, biometrics};
    QList<AuthState> states;

    BlocFixture() {
        // Connected after the bloc was built, so the list begins with the first change and does
        // not contain the initial state.
        QObject::connect(&bloc, &AuthBloc::stateChanged, &bloc,
                         [this](const AuthState& state) { states << state; });
        // Without this connection a refusal seen by the client would not reach the bloc, and
        // sessionEndedByTheServerSignsOut would wait in vain.
        QObject::connect(&client, &DioClient::sessionEnded, &bloc, &AuthBloc::sessionEnded);
    }
    void run(AuthEvent event) { awaitTask(bloc.handle(std::move(event))); }
    void fillCache() { cache.write("s1", "b1", "u1", "subjects", 1, 1h); }
    // Signed in from the cached profile without a server, with one cached entry.
    void restoreOfflineSession() {
        setOnline(false);
        signedInWith(cachedProfile());
        // The cache is filled after the check has run, so nothing the start-up does to the cache
        // can remove the entry that later tests count.
        run(CheckAuthStatusRequested{});
        fillCache();
    }
};

// The session expected from a restore. The saved profile carries no tokens, so the pair "acc" and
// "ref" from the store is added by hand.
AuthSession cachedSession() {
    AuthSession session =
        AuthSessionModel::fromJson(nlohmann::ordered_json::parse(cachedProfile().toStdString()));
    session.access = QStringLiteral("acc");
    session.refresh = QStringLiteral("ref");
    return session;
}

} // namespace

// QtTest calls this to print both states when a comparison fails. It frees the text with delete[],
// hence the copy made by qstrdup.
char* toString(const AuthState& state) {
    return qstrdup(qPrintable(describe(state)));
}

class TestAuthBloc : public QObject {
    Q_OBJECT

private slots:
    void startsInitial();
    void startupWithoutTokenReportsOfflineRecord();
    void startupOfflineRestoresCachedSession();
    void startupWithRefusedSessionSignsOut();
    void sessionEndedByTheServerSignsOut_data();
    void sessionEndedByTheServerSignsOut();
    void loginFailures();
    void loginSucceeds();
    void switchTenantEmptiesCacheAndPublishes();
    void failedSwitchKeepsPreviousTenant();
    void logoutEndsSignedOutEvenWhenStorageFails();
    void addPostsToTheEventLoop();
};

void TestAuthBloc::startsInitial() {
    BlocFixture f;
    QVERIFY(std::holds_alternative<AuthInitial>(f.bloc.state()));
    QVERIFY(!f.bloc.session());
}

void TestAuthBloc::startupWithoutTokenReportsOfflineRecord() {
    BlocFixture f;
    f.setOnline(true);
    // An offline record without tokens: there is no session to restore, but the signed-out state
    // reports that the record exists and whose it is.
    awaitTask(f.storage.saveOfflineCredentials("hash", cachedProfile(), "asha"));
    f.run(CheckAuthStatusRequested{});
    QCOMPARE(f.states, (QList<AuthState>{AuthLoading{"Checking active session..."},
                                         AuthUnauthenticated{true, QStringLiteral("asha")}}));
}

void TestAuthBloc::startupOfflineRestoresCachedSession() {
    BlocFixture f;
    f.setOnline(false);
    f.signedInWith(cachedProfile());
    f.run(CheckAuthStatusRequested{});
    QCOMPARE(f.states, (QList<AuthState>{AuthLoading{"Checking active session..."},
                                         AuthAuthenticated{cachedSession()}}));
    QCOMPARE(*f.bloc.session(), cachedSession());

    // A corrupt cached profile cannot be restored without the server.
    BlocFixture corrupt;
    corrupt.setOnline(false);
    corrupt.signedInWith(QStringLiteral("{not json"));
    corrupt.run(CheckAuthStatusRequested{});
    QVERIFY(std::holds_alternative<AuthUnauthenticated>(corrupt.bloc.state()));
}

void TestAuthBloc::startupWithRefusedSessionSignsOut() {
    BlocFixture f;
    f.setOnline(true);
    f.signedInWith(cachedProfile());
    f.backend.on("GET", "/api/v1/auth/me/", FakeResponse::json(401, R"({"detail": "expired"})"));
    f.run(CheckAuthStatusRequested{});
    // The login page says why instead of dropping the user there without a word.
    QCOMPARE(f.bloc.state(),
             AuthState(AuthUnauthenticated{true, QStringLiteral("asha"), AuthBloc::sessionExpiredMessage}));
    QVERIFY(!f.read("orvo_access_token"));

    // A start-up without a session to check gives no reason.
    f.run(CheckAuthStatusRequested{});
    QCOMPARE(f.bloc.state(), AuthState(AuthUnauthenticated{true, QStringLiteral("asha")}));
}

void TestAuthBloc::sessionEndedByTheServerSignsOut_data() {
    QTest::addColumn<bool>("hasRefreshToken");
    QTest::newRow("refresh refused") << true;
    QTest::newRow("no refresh token") << false;
}

void TestAuthBloc::sessionEndedByTheServerSignsOut() {
    QFETCH(bool, hasRefreshToken);
    BlocFixture f;
    f.restoreOfflineSession();
    QVERIFY(f.bloc.session());
    // Saving again with an empty refresh token leaves a session that cannot be renewed; the access
    // token and tenant stay as they were.
    if (!hasRefreshToken)
        awaitTask(f.storage.saveAuthTokens("acc", "", "s1"));
    f.backend.on("GET", "/api/v1/students/", FakeResponse::json(401, R"({"detail": "expired"})"));
    f.backend.on("POST", "/api/v1/auth/refresh/", FakeResponse::json(401, R"({"detail": "expired"})"));

    // The caller still gets its exception; ending the session comes in addition to the failed
    // request and does not replace it.
    QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.client.get("/students/")));

    // The signal may be handled only once the event loop runs, so the state is polled instead of
    // read once.
    QTRY_COMPARE(f.bloc.state(), AuthState(AuthUnauthenticated{true, QStringLiteral("asha"),
                                                               AuthBloc::sessionExpiredMessage}));
    QVERIFY(!f.bloc.session());
    QCOMPARE(f.cache.size(), 0);
    // A refresh is tried once when there is a token for it, and not at all when there is none.
    QCOMPARE(f.backend.requestsTo("POST", "/api/v1/auth/refresh/").size(), hasRefreshToken ? 1 : 0);

    // Further refusals while signed out change nothing.
    const qsizetype published = f.states.size();
    QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.client.get("/students/")));
    // Gives queued work a chance to run before the count is compared; otherwise a late state could
    // slip past this check.
    QCoreApplication::processEvents();
    QCOMPARE(f.states.size(), published);
}

void TestAuthBloc::loginFailures() {
    BlocFixture f;
    f.setOnline(false);
    f.run(LoginSubmitted{"asha", "pw"});
    // The second field tells the two failures apart: true when the server could not be reached,
    // false below when it answered and refused the password.
    QCOMPARE(f.states, (QList<AuthState>{AuthLoading{"Authenticating with server..."},
                                         AuthFailureState{AuthRepositoryImpl::offlineMessage(), true}}));

    f.setOnline(true);
    f.backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(401, R"({"detail": "Wrong password"})"));
    f.run(LoginSubmitted{"asha", "pw"});
    QCOMPARE(f.bloc.state(), AuthState(AuthFailureState{"Wrong password", false}));
}

void TestAuthBloc::loginSucceeds() {
    BlocFixture f;
    f.setOnline(true);
    f.backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(200, signInAnswer()));
    f.run(LoginSubmitted{"asha", "pw"});
    // One loading state and one final state; a further state in between would change the count.
    QCOMPARE(f.states.size(), 2);
    QCOMPARE(f.bloc.session()->tenant.id, QStringLiteral("s1"));
    QCOMPARE(f.bloc.session()->user.fullName(), QStringLiteral("Asha"));
}

void TestAuthBloc::switchTenantEmptiesCacheAndPublishes() {
    BlocFixture f;
    f.restoreOfflineSession();
    f.states.clear();

    const TenantModel other("t2", "South", "SS", QStringLiteral("b9"), QStringLiteral("Ninth"));
    f.run(SwitchTenantRequested{other});
    // A switch publishes the new session directly, with no loading state before it. User and
    // tokens stay the same, only the tenant is replaced.
    QCOMPARE(f.states, (QList<AuthState>{AuthAuthenticated{cachedSession().copyWith(other)}}));
    // The entry was read for the previous school, so it must not be served for the new one.
    QCOMPARE(f.cache.size(), 0);

    // The same switch again yields an equal state, which is not published twice.
    f.run(SwitchTenantRequested{other});
    QCOMPARE(f.states.size(), 1);
}

void TestAuthBloc::failedSwitchKeepsPreviousTenant() {
    BlocFixture f;
    f.restoreOfflineSession();
    const AuthState before = f.bloc.state();
    f.states.clear();
    QSignalSpy failures(&f.bloc, &AuthBloc::tenantSwitchFailed);

    f.store.failingWrites.insert(QStringLiteral("orvo_offline_profile_json"));
    f.run(SwitchTenantRequested{TenantModel("t2", "South", "SS")});

    // A failed switch is announced by its own signal and not by a state, so the user stays signed
    // in at the old school.
    QVERIFY(f.states.isEmpty());
    QCOMPARE(f.bloc.state(), before);
    QCOMPARE(failures.size(), 1);
    // The store's own text goes to the log only.
    QCOMPARE(failures.first().first().toString(),
             QStringLiteral("An unexpected application error occurred. Please try again."));
    QCOMPARE(f.read("orvo_tenant_id"), std::optional<QString>("s1"));
    // The cache must survive as well, since the school it belongs to is still the current one.
    QCOMPARE(f.cache.size(), 1);
}

void TestAuthBloc::logoutEndsSignedOutEvenWhenStorageFails() {
    BlocFixture f;
    f.restoreOfflineSession();
    f.states.clear();

    // The token cannot be deleted, yet the bloc must still end signed out with an empty cache; a
    // storage error may not keep the user signed in.
    f.store.failingRemovals.insert(QStringLiteral("orvo_access_token"));
    f.run(LogoutRequested{});
    QCOMPARE(f.states.size(), 2);
    QCOMPARE(f.states.first(), AuthState(AuthLoading{"Logging out..."}));
    QVERIFY(std::holds_alternative<AuthUnauthenticated>(f.bloc.state()));
    QCOMPARE(f.cache.size(), 0);

    // An ordinary sign-out reports the offline record that stays.
    BlocFixture plain;
    plain.setOnline(false);
    plain.signedInWith(cachedProfile());
    // No check ran before this event, so it also shows that signing out works straight from the
    // initial state.
    plain.run(LogoutRequested{});
    QCOMPARE(plain.bloc.state(), AuthState(AuthUnauthenticated{true, QStringLiteral("asha")}));
    QVERIFY(!plain.read("orvo_access_token"));
}

void TestAuthBloc::addPostsToTheEventLoop() {
    BlocFixture f;
    f.setOnline(false);
    f.signedInWith(cachedProfile());
    f.bloc.add(CheckAuthStatusRequested{});
    QVERIFY(f.states.isEmpty()); // nothing runs before the event loop does
    // QTRY_COMPARE runs the event loop while it waits, which is what lets the posted event be
    // handled.
    QTRY_COMPARE(f.states.size(), 2);
    QCOMPARE(f.states.first(), AuthState(AuthLoading{"Checking active session..."}));
    QVERIFY(f.bloc.session());
}

QTEST_GUILESS_MAIN(TestAuthBloc)
#include "tst_AuthBloc.moc"
