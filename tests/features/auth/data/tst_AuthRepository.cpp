/*
 * Drives the auth repository through sign-in, restore, tenant switch and sign-out against a
 * scripted HTTP backend and a key-value store that the tests read back by raw key. Each test
 * builds its own AuthFixture, sets the network state and scripts the answers it needs before it
 * calls the repository. It then checks the returned session or exception, the requests the backend
 * recorded and the entries left in the store. Repository calls are coroutine tasks, so they run
 * through awaitTask, or through failureOf where an exception is the expected result.
 */
#include "core/errors/AppException.h"
#include "core/security/CryptoUtils.h"
#include "features/auth/AuthTestFixture.h"
#include "features/auth/data/models/AuthSessionModel.h"
#include "support/JsonCompare.h"

#include <QRegularExpression>

using Json = nlohmann::ordered_json;

namespace {

// Runs the task to its end and returns the exception it threw, by value, so the caller can look at
// its detail and code. E has to be the thrown type or a base of it; an exception of another type
// passes through to the caller.
template <typename E> E failureOf(QCoro::Task<AuthSession> task) {
    try {
        awaitTask(std::move(task));
    } catch (const E& error) {
        return error;
    }
    // Reached only when the task finished without throwing. qFatal ends the process, so no return
    // value is needed here, but the tests after this one do not run either.
    qFatal("the call was expected to fail with the given exception kind");
}

// Parses the offline profile straight from the store instead of through the repository, so a test
// sees what was really written. The entry must exist, because value() on an empty optional throws.
AuthSessionModel storedProfile(AuthFixture& f) {
    return AuthSessionModel::fromJson(Json::parse(f.read("orvo_offline_profile_json").value().toStdString()));
}

} // namespace

class TestAuthRepository : public QObject {
    Q_OBJECT

private slots:
    void loginStoresSessionAndOfflineRecord();
    void loginWithEmptyPasswordStoresNoHash();
    void loginWhileServerUnreachableSendsNothing();
    void loginFailures_data();
    void loginFailures();
    void restoreWithoutTokenIsAbsent();
    void restoreOnlineReadsProfile();
    void restoreFallsBackToCache_data();
    void restoreFallsBackToCache();
    void restoreRefusedSessionSignsOut();
    void switchTenantChangesHeadersAndProfile();
    void switchTenantWithoutSessionFails();
    void failedSwitchKeepsPreviousTenant();
    void logoutRevokesWhenOnline();
    void logoutOfflineOnlyClearsTokens();
    void logoutWithARefusedHeaderStillEndsTheSession();
};

void TestAuthRepository::loginStoresSessionAndOfflineRecord() {
    AuthFixture f;
    f.setOnline(true);
    f.backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(200, signInAnswer()));

    const AuthSession session = awaitTask(f.repository->login(QStringLiteral("  asha@school.test "), "pw 1"));

    QCOMPARE(session.access, QStringLiteral("A1"));
    QCOMPARE(session.tenant,
             TenantModel("s1", "North School", "NS", QStringLiteral("b1"), QStringLiteral("East Campus")));
    const RecordedRequest request = f.backend.requestsTo("POST", "/api/v1/auth/login/").constFirst();
    // Parsing both sides makes blanks and line breaks irrelevant. The ordered JSON type compares
    // members in sequence, so the order of the keys in the request counts too.
    QCOMPARE(Json::parse(request.body.toStdString()),
             Json::parse(R"({"email": "asha@school.test", "username_or_email": "asha@school.test",
                             "password": "pw 1", "client_type": "desktop_windows"})"));
    QCOMPARE(f.read("orvo_access_token"), std::optional<QString>("A1"));
    QCOMPARE(f.read("orvo_refresh_token"), std::optional<QString>("R1"));
    QCOMPARE(f.read("orvo_tenant_id"), std::optional<QString>("s1"));
    // The offline user name is the trimmed one, like the name in the request.
    QCOMPARE(f.read("orvo_offline_username"), std::optional<QString>("asha@school.test"));

    // The hash is salted per installation and verifies the password.
    const QByteArray salt = QByteArray::fromHex(f.read(AuthRepositoryImpl::pinSaltKey).value().toLatin1());
    // The salt is stored as hex text and has to be decoded before use. fromHex skips characters
    // that are not hex digits, so a damaged entry would come out too short and fail here.
    QCOMPARE(salt.size(), CryptoUtils::saltLength);
    QVERIFY(CryptoUtils::verifyPin("pw 1", f.read("orvo_offline_pin_hash").value(), salt));

    // The cached profile is the session without its tokens.
    const AuthSessionModel profile = storedProfile(f);
    QVERIFY(profile.access.isEmpty() && profile.refresh.isEmpty());
    QCOMPARE(profile.user, session.user);
    QCOMPARE(profile.tenant, session.tenant);
    // Searches the raw text as well as the parsed fields: a token saved under some other key of
    // the profile would go unnoticed by the two checks above.
    QVERIFY(!f.read("orvo_offline_profile_json")->contains(QLatin1String("A1")));
    QVERIFY(awaitTask(f.repository->hasOfflineCredentials()));
}

// An empty password still signs in when the server accepts it, but it must not become an offline
// password. The hash entry is written as an empty string, which hasOfflineCredentials() reports as
// no credentials, while the user name is still remembered.
void TestAuthRepository::loginWithEmptyPasswordStoresNoHash() {
    AuthFixture f;
    f.setOnline(true);
    f.backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(200, signInAnswer()));
    awaitTask(f.repository->login("asha", ""));
    // An entry holding "" is not the same as a missing entry: this comparison fails if nothing was
    // stored under the key.
    QCOMPARE(f.read("orvo_offline_pin_hash"), std::optional<QString>(""));
    QVERIFY(!awaitTask(f.repository->hasOfflineCredentials()));
    QCOMPARE(awaitTask(f.repository->getCachedOfflineUsername()), std::optional<QString>("asha"));
}

void TestAuthRepository::loginWhileServerUnreachableSendsNothing() {
    AuthFixture f;
    f.setOnline(false);
    // The type matters as much as the text: an unreachable server is a NetworkException, whereas
    // an answer that refuses the sign-in is an AuthException, as the loginFailures rows expect.
    const NetworkException error = failureOf<NetworkException>(f.repository->login("asha", "pw"));
    QCOMPARE(error.detail(), AuthRepositoryImpl::offlineMessage());
    QCOMPARE(f.backend.count("POST", "/api/v1/auth/login/"), 0);
    QVERIFY(!f.read("orvo_access_token"));
}

// Status and body are what the server answers; detail and code are what the exception must carry.
// The first rows fix where the text comes from: a "detail" member, else the first of
// "non_field_errors", else a prefix with the reason phrase of the status.
void TestAuthRepository::loginFailures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("code"); // 0: none

    QTest::newRow("detail") << 401 << QByteArray(R"({"detail": "No active account found"})")
                            << "No active account found" << 401;
    // A detail that is not a string is turned into text, so the number 42 is reported as "42".
    QTest::newRow("numeric detail") << 403 << QByteArray(R"({"detail": 42})") << "42" << 403;
    QTest::newRow("non-field errors")
        << 400 << QByteArray(R"({"non_field_errors": ["Unable to log in", "x"]})") << "Unable to log in"
        << 400;
    // Without a usable body the text is built from the status: 401 gives "Authentication failed:
    // Unauthorized". The plain text row shows that a body that is not JSON, here "oops", is not
    // shown to the user.
    QTest::newRow("no body") << 401 << QByteArray() << "Authentication failed: Unauthorized" << 401;
    QTest::newRow("plain text") << 500 << QByteArray("oops") << "Authentication failed: Internal Server Error"
                                << 500;
    // A 2xx answer is no HTTP error, so the exception has a message but no status code, which the
    // last column writes as 0.
    QTest::newRow("other success") << 201 << QByteArray(R"({"ok": true})") << "Invalid email or password."
                                   << 0;
    QTest::newRow("empty success") << 200 << QByteArray() << "Invalid email or password." << 0;
    // Successful answers that hold no usable session sign nobody in.
    const QString generic = QStringLiteral("Invalid email or password.");
    // A complete user, so that the rows using it can fail only because of their tokens.
    const QByteArray user = R"("user": {"id": "u1", "email": "a@b.c"})";
    QTest::newRow("null") << 200 << QByteArray("null") << generic << 0;
    QTest::newRow("array") << 200 << QByteArray(R"([{"access": "A1", "refresh": "R1"}])") << generic << 0;
    QTest::newRow("string") << 200 << QByteArray(R"("A1")") << generic << 0;
    QTest::newRow("empty object") << 200 << QByteArray("{}") << generic << 0;
    QTest::newRow("no tokens") << 200 << "{" + user + "}" << generic << 0;
    QTest::newRow("numeric tokens") << 200 << R"({"tokens": {"access": 1, "refresh": 2}, )" + user + "}"
                                    << generic << 0;
    // Only the access token is malformed here, next to a good refresh token and a good user; one
    // bad part is enough to refuse the whole answer.
    QTest::newRow("object token") << 200 << R"({"access": {"t": "A1"}, "refresh": "R1", )" + user + "}"
                                  << generic << 0;
    QTest::newRow("empty access") << 200 << R"({"access": "", "refresh": "R1", )" + user + "}" << generic
                                  << 0;
    QTest::newRow("no refresh") << 200 << R"({"tokens": {"access": "A1"}, )" + user + "}" << generic << 0;
    // The reverse case: both tokens are good, but a user without an id makes no session.
    QTest::newRow("user without id")
        << 200 << QByteArray(R"({"tokens": {"access": "A1", "refresh": "R1"}, "user": {"email": "a@b.c"}})")
        << generic << 0;
    QTest::newRow("no user") << 200 << QByteArray(R"({"access": "A1", "refresh": "R1"})") << generic << 0;
    // Well-formed JSON of 200000 bytes, nested 100000 levels. A reader that recurses once per
    // level could run out of stack on it; the expected result is the same generic message as for
    // other unusable answers.
    QTest::newRow("nested 100000 deep")
        << 200 << QByteArray(100000, '[') + QByteArray(100000, ']') << generic << 0;
}

void TestAuthRepository::loginFailures() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    AuthFixture f;
    f.setOnline(true);
    f.backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(status, body));

    const AuthException error = failureOf<AuthException>(f.repository->login("asha", "wrong"));
    QTEST(error.detail(), "detail");
    QFETCH(int, code);
    // A missing code is mapped to 0 to match the column. For the 401 row the code must be 401, for
    // the rows with a 2xx status it comes out as 0.
    QCOMPARE(error.code().isValid() ? error.code().toInt() : 0, code);
    // Checked for every row, including those whose answer did hold tokens: nothing may be stored
    // before the whole answer has been accepted.
    QVERIFY(!f.read("orvo_access_token"));
    QVERIFY(!f.read("orvo_offline_profile_json"));
    // A wrong password is never retried through a token refresh.
    QCOMPARE(f.backend.count("POST", "/api/v1/auth/refresh/"), 0);
}

void TestAuthRepository::restoreWithoutTokenIsAbsent() {
    AuthFixture f;
    f.setOnline(true);
    QVERIFY(!awaitTask(f.repository->getCurrentSession()));
    // Being online makes no difference without a token: the store alone decides that there is no
    // session, and the server is not asked.
    QVERIFY(f.backend.requests().isEmpty());
}

void TestAuthRepository::restoreOnlineReadsProfile() {
    AuthFixture f;
    f.setOnline(true);
    f.backend.on("GET", "/api/v1/auth/me/",
                 FakeResponse::json(200, R"({"id": "u1", "email": "asha@school.test", "role": "cashier",
                                            "school": {"id": "own", "name": "Own", "code": "O"}})"));
    // Without a cached profile the tenant comes from the answer.
    awaitTask(f.storage.saveAuthTokens("acc", "ref", "own"));
    std::optional<AuthSession> session = awaitTask(f.repository->getCurrentSession());
    QVERIFY(session);
    // The answer has no branch, so the tenant equals a model built from id, name and code alone.
    QCOMPARE(session->tenant, TenantModel("own", "Own", "O"));
    QCOMPARE(session->access, QStringLiteral("acc"));
    QCOMPARE(session->refresh, QStringLiteral("ref"));
    QCOMPARE(f.backend.requestsTo("GET", "/api/v1/auth/me/").constFirst().header("authorization"),
             QStringLiteral("Bearer acc"));
    // An online restore records the e-mail address as the offline user name, without tokens.
    QCOMPARE(f.read("orvo_offline_username"), std::optional<QString>("asha@school.test"));
    QVERIFY(storedProfile(f).access.isEmpty());

    // With a cached profile its tenant wins over the user's own school.
    f.signedInWith(cachedProfile("switched"), "switched");
    session = awaitTask(f.repository->getCurrentSession());
    QCOMPARE(session->tenant.id, QStringLiteral("switched"));
    QVERIFY(!session->isOffline);
}

// Each row combines the network state, the answer to the profile request and the presence of a
// cached profile. In these rows the session comes back exactly when there is a cache, whatever
// went wrong with the check.
void TestAuthRepository::restoreFallsBackToCache_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("meStatus");
    QTest::addColumn<QByteArray>("meBody");
    QTest::addColumn<bool>("withCache");
    QTest::addColumn<bool>("restored");

    QTest::newRow("offline with cache") << false << 200 << QByteArray("{}") << true << true;
    QTest::newRow("offline without cache") << false << 200 << QByteArray("{}") << false << false;
    QTest::newRow("server error with cache") << true << 500 << QByteArray("{}") << true << true;
    // The school is a string where an object is expected, and without a cached profile there is
    // nothing to fall back to.
    QTest::newRow("malformed school without cache")
        << true << 200 << QByteArray(R"({"school": "North"})") << false << false;
    // Answers that name no user never replace the saved profile.
    QTest::newRow("null") << true << 200 << QByteArray("null") << true << true;
    // The array holds a user "u2" without an e-mail address; if its first element were taken as
    // the user, the comparison of the address would fail.
    QTest::newRow("array") << true << 200 << QByteArray(R"([{"id": "u2"}])") << true << true;
    QTest::newRow("empty object") << true << 200 << QByteArray("{}") << true << true;
    QTest::newRow("user without id") << true << 200 << QByteArray(R"({"email": "x@y.z"})") << true << true;
    QTest::newRow("nested 100000 deep")
        << true << 200 << QByteArray(100000, '[') + QByteArray(100000, ']') << true << true;
    QTest::newRow("user without id, no cache") << true << 200 << QByteArray("{}") << false << false;
}

void TestAuthRepository::restoreFallsBackToCache() {
    QFETCH(bool, online);
    QFETCH(int, meStatus);
    QFETCH(QByteArray, meBody);
    QFETCH(bool, withCache);
    QFETCH(bool, restored);
    AuthFixture f;
    f.setOnline(online);
    f.backend.on("GET", "/api/v1/auth/me/", FakeResponse::json(meStatus, meBody));
    // Both branches store the tokens "acc" and "ref" for school "s1"; they differ in whether a
    // cached profile exists.
    if (withCache)
        f.signedInWith(cachedProfile());
    else
        awaitTask(f.storage.saveAuthTokens("acc", "ref", "s1"));

    const std::optional<AuthSession> session = awaitTask(f.repository->getCurrentSession());
    QCOMPARE(session.has_value(), restored);
    if (session) {
        QCOMPARE(session->user.email, QStringLiteral("asha@school.test"));
        QCOMPARE(session->tenant.id, QStringLiteral("s1"));
        QCOMPARE(session->access, QStringLiteral("acc"));
        QCOMPARE(session->refresh, QStringLiteral("ref"));
        // A session built from the cache holds real tokens and is not marked as offline, even when
        // the network is down.
        QVERIFY(!session->isOffline);
    }
    // Failures of the check never remove the session, nor touch the saved profile.
    QCOMPARE(f.read("orvo_access_token"), std::optional<QString>("acc"));
    // Compares the stored text and not the parsed profile, so writing an equal profile again in
    // another format would fail too.
    if (withCache)
        QCOMPARE(f.read("orvo_offline_profile_json"), std::optional<QString>(cachedProfile()));
}

void TestAuthRepository::restoreRefusedSessionSignsOut() {
    AuthFixture f;
    f.setOnline(true);
    f.signedInWith(cachedProfile());
    f.backend.on("GET", "/api/v1/auth/me/", FakeResponse::json(401, R"({"detail": "Token is invalid"})"));
    f.backend.on("POST", "/api/v1/auth/refresh/",
                 FakeResponse::json(401, R"({"detail": "Token is blacklisted"})"));

    // Both the profile request and the refresh are refused with 401. Unlike the 500 row above,
    // this ends the session although a cached profile is available: the fallback is for checks
    // that failed, not for a session the server rejects.
    QVERIFY(!awaitTask(f.repository->getCurrentSession()));
    QVERIFY(!f.read("orvo_access_token"));
    QVERIFY(!f.read("orvo_tenant_id"));
    // The offline record stays, as after any sign-out.
    QVERIFY(f.read("orvo_offline_profile_json"));
}

void TestAuthRepository::switchTenantChangesHeadersAndProfile() {
    AuthFixture f;
    f.setOnline(true);
    f.backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(200, signInAnswer("own")));
    // The profile request keeps naming the school "own" after the switch, so a restore that
    // believed the server would undo it.
    f.backend.on("GET", "/api/v1/auth/me/",
                 FakeResponse::json(200, R"({"id": "u1", "email": "asha@school.test",
                                            "school": {"id": "own", "name": "Own", "code": "O"}})"));
    awaitTask(f.repository->login("asha", "pw"));

    const TenantModel other("t2", "South School", "SS", QStringLiteral("ALL"),
                            QStringLiteral("All Campuses (HQ)"));
    const AuthSession switched = awaitTask(f.repository->switchTenant(other));
    QCOMPARE(switched.tenant, other);
    // The switch changes the tenant only; the access token from the sign-in stays in use.
    QCOMPARE(switched.access, QStringLiteral("A1"));
    QCOMPARE(f.read("orvo_tenant_id"), std::optional<QString>("t2"));
    QCOMPARE(storedProfile(f).tenant, other);
    // The name typed at sign-in was "asha"; the entry now holds the e-mail address of the account.
    QCOMPARE(f.read("orvo_offline_username"), std::optional<QString>("asha@school.test"));

    // Later requests carry the new school, and a restore keeps it.
    f.backend.clearRequests();
    const std::optional<AuthSession> restored = awaitTask(f.repository->getCurrentSession());
    QCOMPARE(restored->tenant, other);
    QCOMPARE(f.backend.requestsTo("GET", "/api/v1/auth/me/").constFirst().header("x-tenant-id"),
             QStringLiteral("t2"));
}

void TestAuthRepository::switchTenantWithoutSessionFails() {
    AuthFixture f;
    f.setOnline(true);
    const AuthException error =
        failureOf<AuthException>(f.repository->switchTenant(TenantModel("t2", "S", "C")));
    QCOMPARE(error.detail(), AuthRepositoryImpl::noSessionMessage());
    // The switch must be refused before it writes anything, or a tenant id would be left without a
    // session.
    QVERIFY(!f.read("orvo_tenant_id"));
}

void TestAuthRepository::failedSwitchKeepsPreviousTenant() {
    AuthFixture f;
    f.setOnline(false);
    f.signedInWith(cachedProfile("s1"), "s1");
    // Tenant id and profile are separate entries, so a switch that stops halfway could leave the
    // id "t2" beside the profile of "s1". Making the profile write fail checks that the id still
    // reads "s1" afterwards.
    f.store.failingWrites.insert(QStringLiteral("orvo_offline_profile_json"));

    failureOf<SecureStorageException>(f.repository->switchTenant(TenantModel("t2", "S", "C")));
    QCOMPARE(f.read("orvo_tenant_id"), std::optional<QString>("s1"));
    QCOMPARE(f.read("orvo_access_token"), std::optional<QString>("acc"));
}

void TestAuthRepository::logoutRevokesWhenOnline() {
    AuthFixture f;
    f.setOnline(true);
    f.signedInWith(cachedProfile());
    // The server answers the revocation with 500, and the sign-out must still finish and clear the
    // local tokens. The single recorded request shows that it is not repeated.
    f.backend.on("POST", "/api/v1/auth/logout/", FakeResponse::json(500, "{}"));

    awaitTask(f.repository->logout());
    const auto revocations = f.backend.requestsTo("POST", "/api/v1/auth/logout/");
    QCOMPARE(revocations.size(), 1);
    QCOMPARE(Json::parse(revocations.constFirst().body.toStdString()), Json::parse(R"({"refresh": "ref"})"));
    QVERIFY(!f.read("orvo_access_token") && !f.read("orvo_refresh_token") && !f.read("orvo_tenant_id"));
}

void TestAuthRepository::logoutOfflineOnlyClearsTokens() {
    AuthFixture f;
    f.setOnline(false);
    f.signedInWith(cachedProfile());
    awaitTask(f.repository->logout());
    // Without a network the refresh token is not revoked on the server; the sign-out is local. The
    // offline credentials and the user name stay for a later offline sign-in.
    QCOMPARE(f.backend.count("POST", "/api/v1/auth/logout/"), 0);
    QVERIFY(!f.read("orvo_access_token"));
    QVERIFY(awaitTask(f.repository->hasOfflineCredentials()));
    QCOMPARE(awaitTask(f.repository->getCachedOfflineUsername()), std::optional<QString>("asha"));
}

// A school id the client will not put in a header (a control character) is its own fault, not the
// network's: nothing is sent, the session still ends here, the log says the server was not told, and
// the offline sign-in record stays.
void TestAuthRepository::logoutWithARefusedHeaderStillEndsTheSession() {
    AuthFixture f;
    f.setOnline(true);
    // The control character gets in through the stored tenant id, which the client sends as a
    // header with its requests.
    f.signedInWith(cachedProfile(), QStringLiteral("s1\x01"));
    f.backend.on("POST", "/api/v1/auth/logout/", FakeResponse::json(205, "{}"));

    // Has to be set before the call that logs. QtTest also fails the test if the message never
    // comes, so this is a check and not just a filter. The pattern accepts either header name,
    // leaving open which one the client examines first.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression("Signed out on this computer; the server was not told.*"
                           "X-(Tenant|School)-ID holds a control character; the request was not sent"));
    awaitTask(f.repository->logout());

    QCOMPARE(f.backend.count("POST", "/api/v1/auth/logout/"), 0);
    QVERIFY(!f.read("orvo_access_token") && !f.read("orvo_refresh_token") && !f.read("orvo_tenant_id"));
    QVERIFY(awaitTask(f.repository->hasOfflineCredentials()));
    QCOMPARE(awaitTask(f.repository->getCachedOfflineUsername()), std::optional<QString>("asha"));
}

QTEST_GUILESS_MAIN(TestAuthRepository)
#include "tst_AuthRepository.moc"
