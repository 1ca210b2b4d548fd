/*
 * Runs the client against a scripted backend and checks both what went over the wire and what the
 * caller gets back. A test usually stores a session, registers answers for its routes, awaits the
 * call and then reads the requests the backend recorded. Where the order of events matters, hold()
 * keeps matching answers back, waitingAt() shows that the requests have arrived, and release()
 * lets them go, so no test has to guess a pause. The two token servers play the refresh route and
 * refuse bearers they did not hand out, which drives the tests of renewal, sign-out and late 401s.
 */
#include "core/network/DioClient.h"
#include "core/network/HttpClient.h"
#include "core/network/SchoolMismatch.h"
#include "core/network/SignedOut.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/EventTurns.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

// Readable comparisons of the error type.
char* toString(DioExceptionType type) {
    // Qt Test frees this text with delete[], so it needs a heap copy; the buffer behind qPrintable
    // is gone at the end of the statement.
    return qstrdup(qPrintable(dioExceptionTypeName(type)));
}

namespace {

struct Fixture : BackendClient {
    // Writes the tokens straight into storage, so no login request appears in the backend's record
    // and the first recorded request is the test's own. An empty tenant stores a session without a
    // school.
    void signIn(const QString& tenant = "school-9") {
        awaitTask(storage.saveAuthTokens("acc", "ref", tenant));
    }
};

// Starts the three requests before awaiting any, so their transfers and 401s overlap.
QCoro::Task<QList<int>> threeAtOnce(DioClient* client, QString first, QString second, QString third) {
    // A QCoro task starts running when it is called, so all three are under way before the first
    // co_await. The paths are parameters by value because this coroutine outlives the temporaries
    // its caller passes.
    QCoro::Task<ApiResponse> a = client->get(first);
    QCoro::Task<ApiResponse> b = client->get(second);
    QCoro::Task<ApiResponse> c = client->get(third);
    const ApiResponse ra = co_await std::move(a);
    const ApiResponse rb = co_await std::move(b);
    const ApiResponse rc = co_await std::move(c);
    co_return QList<int>{ra.statusCode, rb.statusCode, rc.statusCode};
}

// A server that rotates refresh tokens: each refresh token is taken once, and its answer names the
// next one. Only the bearer of the last access token it handed out is accepted.
struct RotatingTokenServer {
    // State behind the routes, guarded by the mutex because both the handlers and the test reach
    // it.
    struct Tokens {
        std::mutex mutex;
        // Counts successful refreshes and numbers the access tokens. At 0 nothing has been issued,
        // so the "acc" of a fresh sign-in is refused.
        int issued = 0;
        // Starts as the refresh token that Fixture::signIn stores, so the first refresh succeeds.
        QString refresh = QStringLiteral("ref");
        bool expired = false;
    };
    // Shared with the handlers: this object is declared after the fixture and destroyed before its
    // backend, which may still hold the routes.
    std::shared_ptr<Tokens> tokens = std::make_shared<Tokens>();

    void install(FakeBackend& backend, const QStringList& guardedPaths) {
        // The handlers capture this pointer and not the server object, so they stay valid after it
        // is gone.
        auto state = tokens;
        backend.on("POST", "/api/v1/auth/refresh/", [state](const RecordedRequest& r) {
            const std::lock_guard lock(state->mutex);
            // With exceptions turned off, a malformed body gives a discarded value, which is not
            // an object and ends in the 401 below.
            const auto body = nlohmann::ordered_json::parse(r.body.toStdString(), nullptr, false);
            // The object check has to come first, because value() throws on anything else.
            if (!body.is_object() || body.value("refresh", std::string()) != state->refresh.toStdString())
                return FakeResponse::json(401, R"({"detail":"Token is blacklisted"})");
            // On the first refresh n is 1: "new1" and "rotated1" go out and "ref" is spent. A
            // second refresh still carrying "ref" gets the 401 above.
            const int n = ++state->issued;
            state->refresh = QStringLiteral("rotated%1").arg(n);
            state->expired = false;
            return FakeResponse::json(
                200, QStringLiteral(R"({"access":"new%1","refresh":"rotated%1"})").arg(n).toUtf8());
        });
        for (const QString& path : guardedPaths) {
            backend.on("GET", path, [state](const RecordedRequest& r) {
                const std::lock_guard lock(state->mutex);
                // Built for each request, so a bearer stops working as soon as a newer one is
                // issued.
                const QString expected = QStringLiteral("Bearer new%1").arg(state->issued);
                return !state->expired && r.header("Authorization") == expected
                           ? FakeResponse::json(200, "{}")
                           : FakeResponse::json(401, R"({"detail":"expired"})");
            });
        }
    }
    // The access token handed out last expires.
    void expire() {
        const std::lock_guard lock(tokens->mutex);
        tokens->expired = true;
    }
};

// Accepts only the bearer of the last token the refresh route handed out.
struct TokenServer {
    // Number of the last access token, atomic because handlers count it up and read it without a
    // lock.
    std::shared_ptr<std::atomic<int>> issued = std::make_shared<std::atomic<int>>(0);

    // Unlike the rotating server, this one does not look at the refresh token it is sent, and the
    // one it returns is the fixed "rotated".
    void install(FakeBackend& backend, const QStringList& guardedPaths, bool refreshSucceeds = true) {
        auto counter = issued;
        backend.on("POST", "/api/v1/auth/refresh/", [counter, refreshSucceeds](const RecordedRequest&) {
            // The failure is a 200 without an access token, so the client has to look into the
            // body and not just at the status.
            if (!refreshSucceeds)
                return FakeResponse::json(200, R"({"detail":"no access here"})");
            // Counted up before use: the first refresh hands out "new1", and from then on the
            // guarded routes expect exactly that.
            const int n = ++*counter;
            return FakeResponse::json(
                200, QStringLiteral(R"({"access":"new%1","refresh":"rotated"})").arg(n).toUtf8());
        });
        for (const QString& path : guardedPaths) {
            // Both methods are registered for each path, so the same server serves reads and
            // writes.
            for (const char* method : {"GET", "POST"}) {
                backend.on(method, path, [counter](const RecordedRequest& r) {
                    const QString expected = QStringLiteral("Bearer new%1").arg(counter->load());
                    return r.header("Authorization") == expected
                               ? FakeResponse::json(200, "{}")
                               : FakeResponse::json(401, R"({"detail":"expired"})");
                });
            }
        }
    }
};

} // namespace

// Each test and each row builds its own Fixture, so sessions, routes and recorded requests do not
// carry over.
class DioClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestCarriesSessionHeadersAndEncodedQuery() {
        Fixture f;
        f.signIn();
        f.backend.on("GET", "/api/v1/students/", FakeResponse::json(200, R"({"results":[]})"));

        // The caller passes an Authorization header on purpose, to show that it gives way to the
        // stored session.
        const ApiResponse response = awaitTask(f.client.get("/students/", {{"search", "C++"}, {"page", "2"}},
                                                            {{"Authorization", "Bearer caller"}}));

        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.headers.value("content-type"), QStringLiteral("application/json"));
        QCOMPARE(QString::fromStdString(response.json().dump()), QStringLiteral(R"({"results":[]})"));
        const RecordedRequest r = f.backend.requests().constFirst();
        QCOMPARE(r.path, QStringLiteral("/api/v1/students/"));
        // Compared after decoding; had the plus signs gone out bare, a form decoder would have
        // turned them into spaces.
        QCOMPARE(r.queryValue("search"), QStringLiteral("C++"));
        QCOMPARE(r.header("Authorization"), QStringLiteral("Bearer acc")); // the session's token wins
        QCOMPARE(r.header("X-Tenant-ID"), QStringLiteral("school-9"));
        QCOMPARE(r.header("X-School-ID"), QStringLiteral("school-9"));
        QCOMPARE(r.header("Content-Type"), QStringLiteral("application/json"));
        QCOMPARE(r.header("Accept"), QStringLiteral("application/json"));
        QCOMPARE(r.header("X-Client-Type"), QStringLiteral("desktop_windows"));
        // Recorded header names are in lower case, which matters for contains(). A read carries no
        // idempotency key.
        QVERIFY(!r.headers.contains("x-idempotency-key"));
        // The base address is kept with a trailing slash, which lets relative paths be appended to
        // it.
        QCOMPARE(f.client.baseUrl(), f.backend.url("/api/v1/"));
    }

    void tenantHeadersFollowTheCallerAndTheStore() {
        Fixture f;
        f.signIn();
        f.backend.on("GET", "/api/v1/x/", FakeResponse::json(200, "{}"));
        // A caller's header replaces just the one of that name: the tenant header changes while
        // the school header still comes from the store.
        awaitTask(f.client.get("x/", {}, {{"X-Tenant-ID", "other-school"}}));
        QCOMPARE(f.backend.requests().last().header("X-Tenant-ID"), QStringLiteral("other-school"));
        QCOMPARE(f.backend.requests().last().header("X-School-ID"), QStringLiteral("school-9"));

        // With an empty tenant both headers are left out, not sent with empty values.
        f.signIn("");
        awaitTask(f.client.get("x/"));
        QVERIFY(!f.backend.requests().last().headers.contains("x-tenant-id"));
        QVERIFY(!f.backend.requests().last().headers.contains("x-school-id"));

        // Signed out, nothing of the session leaves bare.
        awaitTask(f.storage.clearAuthTokens());
        // Comparing the count before and after proves that the refusal happened here and not at
        // the server.
        const int sent = f.backend.requests().size();
        QVERIFY(awaitFailure<SignedOut>(f.client.get("x/")).requestNeverLeft());
        QCOMPARE(f.backend.requests().size(), sent);
    }

    // A request bound to a school carries that school's headers, whatever a caller put there, and
    // leaves only while that school is signed in.
    void aRequestBoundToASchoolGoesOnlyUnderIt_data() {
        QTest::addColumn<QString>("signedIn"); // "": no school stored
        QTest::addColumn<bool>("sent");
        QTest::newRow("its school signed in") << "school-9" << true;
        QTest::newRow("another school signed in") << "school-2" << false;
        QTest::newRow("no school signed in") << "" << false;
    }
    void aRequestBoundToASchoolGoesOnlyUnderIt() {
        QFETCH(QString, signedIn);
        QFETCH(bool, sent);
        Fixture f;
        f.signIn(signedIn);
        f.backend.on("POST", "/api/v1/attendance/students/bulk/", FakeResponse::json(201, "{}"));
        RequestOptions request;
        request.method = QStringLiteral("POST");
        request.path = QStringLiteral("/attendance/students/bulk/");
        request.body = nlohmann::ordered_json{{"date", "2026-03-15"}};
        // Headers of the wrong school, which the binding below has to override.
        request.headers = {{"X-Tenant-ID", "school-2"}, {"X-School-ID", "school-2"}};
        request.school = QStringLiteral("school-9");

        if (!sent) {
            // The school is compared before anything is sent. An unbound session, with an empty
            // school, counts as a mismatch too.
            const SchoolMismatch held = awaitFailure<SchoolMismatch>(f.client.request(std::move(request)));
            QVERIFY(held.requestNeverLeft());
            QVERIFY(f.backend.requests().isEmpty());
            return;
        }
        awaitTask(f.client.request(std::move(request)));
        const RecordedRequest r = f.backend.requests().constFirst();
        QCOMPARE(r.header("X-Tenant-ID"), QStringLiteral("school-9"));
        QCOMPARE(r.header("X-School-ID"), QStringLiteral("school-9"));
    }

    // A switch while the session is refreshed after a 401 keeps the repeat from leaving, whether the
    // write named its school or took the one signed in when it was asked for.
    void aSwitchDuringTheRefreshKeepsTheRepeatBack_data() {
        QTest::addColumn<bool>("bound");
        QTest::newRow("bound to its school") << true;
        QTest::newRow("naming no school") << false;
    }
    void aSwitchDuringTheRefreshKeepsTheRepeatBack() {
        QFETCH(bool, bound);
        Fixture f;
        f.signIn();
        TokenServer tokens;
        tokens.install(f.backend, {"/api/v1/attendance/students/bulk/"});
        // Holds the refresh answer back, which opens a window between the 401 and the repeat.
        const int gate =
            f.backend.hold([](const RecordedRequest& r) { return r.path.endsWith("/auth/refresh/"); });
        RequestOptions request;
        request.method = QStringLiteral("POST");
        request.path = QStringLiteral("/attendance/students/bulk/");
        request.body = nlohmann::ordered_json{{"date", "2026-03-15"}};
        if (bound)
            request.school = QStringLiteral("school-9");
        QCoro::Task<ApiResponse> sending = f.client.request(std::move(request));
        // Once the refresh waits here, the first attempt has already been refused, so the switch
        // below falls exactly before the repeat.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        // Replaces the stored session while the refresh of the old one is still unanswered.
        f.signIn("school-2");
        f.backend.release(gate);

        // For the write that named no school, this means the client remembers which school was
        // signed in when it was asked.
        awaitFailure<SchoolMismatch>(std::move(sending));
        const auto attempts = f.backend.requestsTo("POST", "/api/v1/attendance/students/bulk/");
        QCOMPARE(attempts.size(), 1); // the one answered 401, under its own school
        QCOMPARE(attempts[0].header("X-Tenant-ID"), QStringLiteral("school-9"));
    }

    // The client's session values are held in memory: each change must reach the very next request.
    void sessionChangesReachTheVeryNextRequest() {
        Fixture f;
        f.signIn();
        f.backend.on("GET", "/api/v1/x/", FakeResponse::json(200, "{}"));
        // The answer names no new refresh token, so just the access token changes.
        f.backend.on("POST", "/api/v1/auth/refresh/", FakeResponse::json(200, R"({"access":"renewed"})"));
        awaitTask(f.client.get("x/"));
        QCOMPARE(f.backend.requests().last().header("Authorization"), QStringLiteral("Bearer acc"));

        QVERIFY(awaitTask(f.client.refreshToken()));
        awaitTask(f.client.get("x/"));
        QCOMPARE(f.backend.requests().last().header("Authorization"), QStringLiteral("Bearer renewed"));
        QCOMPARE(f.backend.requests().last().header("X-Tenant-ID"), QStringLiteral("school-9"));

        // Written to storage directly and without a call to the client, so the client has to
        // notice the change by itself before the next request.
        awaitTask(f.storage.saveAuthTokens("switched", "ref", "school-2"));
        awaitTask(f.client.get("x/"));
        QCOMPARE(f.backend.requests().last().header("Authorization"), QStringLiteral("Bearer switched"));
        QCOMPARE(f.backend.requests().last().header("X-Tenant-ID"), QStringLiteral("school-2"));
        QCOMPARE(f.backend.requests().last().header("X-School-ID"), QStringLiteral("school-2"));

        // Signed out: the next request is kept here, never sent bare.
        awaitTask(f.storage.clearAuthTokens());
        const int sent = f.backend.requests().size();
        awaitFailure<SignedOut>(f.client.get("x/"));
        QCOMPARE(f.backend.requests().size(), sent);
    }

    void credentialsGoOnlyToTheConfiguredOrigin() {
        FakeBackend elsewhere; // outlives the client, whose open connection would delay its stop
        Fixture f;
        f.signIn();
        elsewhere.on("POST", "/upload/", FakeResponse::json(200, "{}"));
        // A whole address as path goes to that host and bypasses the base address.
        awaitTask(f.client.post(elsewhere.url("/upload/"), nlohmann::ordered_json{{"a", 1}}));
        const RecordedRequest r = elsewhere.requests().constFirst();
        QVERIFY(!r.headers.contains("authorization"));
        QVERIFY(!r.headers.contains("x-tenant-id"));
        QVERIFY(!r.headers.contains("x-school-id"));
        // The idempotency key tells nothing about the session, so it goes to other hosts as well.
        QVERIFY(r.headers.contains("x-idempotency-key"));

        // Its 401 is passed on without touching this session.
        elsewhere.on("GET", "/file/", FakeResponse::json(401, "{}"));
        QCOMPARE(awaitFailure<DioException>(f.client.get(elsewhere.url("/file/"))).statusCode(), 401);
        // Had the client tried to refresh, the request would have shown up here at the configured
        // backend.
        QCOMPARE(f.backend.requests().size(), 0);
        QCOMPARE(awaitTask(f.storage.getAccessToken()), QStringLiteral("acc"));
    }

    void idempotencyKeyOnWrites_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("callerKey");
        QTest::addColumn<bool>("expectKey");
        QTest::addColumn<QByteArray>("callerHeader");
        QTest::newRow("GET") << "GET"
                             << "" << false << QByteArray();
        QTest::newRow("POST") << "POST"
                              << "" << true << QByteArray();
        QTest::newRow("PUT") << "PUT"
                             << "" << true << QByteArray();
        // Written in lower case while the route is registered in upper case, so a method is
        // recognised as a write whatever its case.
        QTest::newRow("PATCH") << "patch"
                               << "" << true << QByteArray();
        QTest::newRow("DELETE") << "DELETE"
                                << "" << true << QByteArray();
        QTest::newRow("POST with caller's key") << "POST"
                                                << "replay-7" << true << QByteArray("X-Idempotency-Key");
        // The caller uses the name without "X-" here, and both headers still have to carry
        // "stored-3".
        QTest::newRow("POST replaying a stored key") << "POST"
                                                     << "stored-3" << true << QByteArray("Idempotency-Key");
    }
    void idempotencyKeyOnWrites() {
        QFETCH(QString, method);
        QFETCH(QString, callerKey);
        QFETCH(bool, expectKey);
        QFETCH(QByteArray, callerHeader);
        Fixture f;
        f.backend.on(method.toUpper(), "/api/v1/items/1/", FakeResponse::json(200, "{}"));
        RequestOptions options;
        // The method goes in just as the row spells it; any change of case is left to the client.
        options.method = method;
        options.path = "/items/1/";
        if (!callerKey.isEmpty())
            options.headers.append({callerHeader, callerKey.toUtf8()});
        awaitTask(f.client.request(options));
        const RecordedRequest r = f.backend.requests().constFirst();
        QCOMPARE(r.headers.contains("x-idempotency-key"), expectKey);
        if (!callerKey.isEmpty()) {
            // Under either name the caller's key goes in both headers: a server deduplicating on
            // either one sees the same key.
            QCOMPARE(r.header("X-Idempotency-Key"), callerKey);
            QCOMPARE(r.header("Idempotency-Key"), callerKey);
        } else if (expectKey) {
            // A key made by the client is a random UUID (version 4), so it can be told from one a
            // caller supplied.
            QCOMPARE(QUuid::fromString(r.header("X-Idempotency-Key")).version(), QUuid::Random);
            // A generated key goes under the "X-" name alone; the second header appears when the
            // caller brought a key.
            QVERIFY(!r.headers.contains("idempotency-key"));
        }
    }

    void controlCharactersInHeaderValuesStopTheRequest_data() {
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<QByteArray>("callerValue");
        // A line break inside a value would end the header, and the rest would be read as a header
        // of its own. The whole request is refused instead of having the value cut.
        QTest::newRow("CR LF in the tenant id") << "school-9\r\nX-Injected: yes" << QByteArray("plain");
        QTest::newRow("bare LF in the tenant id") << "school-9\nX-Injected: yes" << QByteArray("plain");
        // The length is given because a plain literal would stop at the NUL and leave just "a".
        QTest::newRow("NUL in a caller's header") << "school-9" << QByteArray("a\0b", 3);
    }
    void controlCharactersInHeaderValuesStopTheRequest() {
        QFETCH(QString, tenant);
        QFETCH(QByteArray, callerValue);
        Fixture f;
        // The tenant reaches the header by way of storage, so values read from there are checked
        // like a caller's own.
        f.signIn(tenant);
        f.backend.on("POST", "/api/v1/x/", FakeResponse::json(200, "{}"));
        const DioException error = awaitFailure<DioException>(
            f.client.post("x/", nlohmann::ordered_json::object(), {}, {{"X-Note", callerValue}}));
        QCOMPARE(error.type(), DioExceptionType::unknown);
        QVERIFY2(error.message()->contains("control character"), qPrintable(*error.message()));
        QVERIFY(f.backend.requests().isEmpty());
    }

    void bodyIsSentAsBuilt() {
        Fixture f;
        f.backend.on("POST", "/api/v1/fees/", FakeResponse::json(201, "{}"));
        // The keys are deliberately not in alphabetical order. The ordered type keeps them so,
        // writes 7.0 with its decimal and leaves ü unescaped.
        const auto body = nlohmann::ordered_json::parse(R"({"z":1,"amount":7.0,"a":"ü"})");
        awaitTask(f.client.post("/fees/", body));
        QCOMPARE(f.backend.requests().constFirst().body, QByteArray(R"({"z":1,"amount":7.0,"a":"ü"})"));
    }

    void rawBodyIsSentByteForByte_data() {
        QTest::addColumn<QByteArray>("contentType"); // empty: the client's default
        QTest::addColumn<QString>("expectedType");
        QTest::newRow("default type") << QByteArray() << QStringLiteral("application/json");
        QTest::newRow("caller's type")
            << QByteArray("text/plain; charset=utf-8") << QStringLiteral("text/plain; charset=utf-8");
    }
    void rawBodyIsSentByteForByte() {
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expectedType);
        Fixture f;
        f.backend.on("PUT", "/api/v1/notes/", FakeResponse::json(200, "{}"));
        // Not valid JSON, with an open brace, a line break and a tab, so any attempt to parse and
        // rebuild it would fail or change the bytes.
        const QByteArray text("not json { \"quoted\"\n\tü ");
        RequestOptions options;
        options.method = QStringLiteral("PUT");
        options.path = QStringLiteral("/notes/");
        options.rawBody = text;
        if (!contentType.isEmpty())
            options.headers = {{"content-type", contentType}};
        awaitTask(f.client.request(options));
        const RecordedRequest r = f.backend.requests().constFirst();
        QCOMPARE(r.body, text);
        // The caller's type replaces the default even though it was given under a lower-case name.
        QCOMPARE(r.header("Content-Type"), expectedType);
    }

    // JSON body and raw body exclude each other. Setting both fails the request before it leaves,
    // instead of one of them silently winning; an empty JSON object already counts as a body.
    void aRequestWithBothBodiesIsNotSent() {
        Fixture f;
        RequestOptions options;
        options.method = QStringLiteral("POST");
        options.path = QStringLiteral("/notes/");
        options.body = nlohmann::ordered_json::object();
        options.rawBody = QByteArray("x");
        const DioException error = awaitFailure<DioException>(f.client.request(options));
        QCOMPARE(error.type(), DioExceptionType::unknown);
        QVERIFY(f.backend.requests().isEmpty());
    }

    // Only the API's own success tells that the server is back: an error status or another host's
    // answer says nothing about it.
    void aGoodAnswerOfTheApiIsAnnounced() {
        FakeBackend elsewhere;
        Fixture f;
        // Has to be in place before the first request, since a spy records just the signals sent
        // after it was made.
        QSignalSpy answered(&f.client, &DioClient::requestAnswered);
        f.backend.on("GET", "/api/v1/students/", FakeResponse::json(200, R"([{"id":7}])"));
        f.backend.on("GET", "/api/v1/broken/", FakeResponse::json(500, "{}"));
        elsewhere.on("GET", "/file/", FakeResponse::json(200, "{}"));
        awaitFailure<DioException>(f.client.get("broken/"));
        awaitTask(f.client.get(elsewhere.url("/file/")));
        // Checked after both the 500 of the API and the 200 of the other host, so neither was
        // announced.
        QCOMPARE(answered.size(), 0);
        awaitTask(f.client.get("students/"));
        QCOMPARE(answered.size(), 1);
    }

    void errorStatusCarriesTheResponse() {
        Fixture f;
        // The fields are status, body, content type and extra headers; each of them is looked for
        // in the error below.
        f.backend.on("GET", "/api/v1/missing/",
                     FakeResponse{404, R"({"detail":"Not here"})", "application/json", {{"X-Trace", "t1"}}});
        const DioException error = awaitFailure<DioException>(f.client.get("missing/"));
        QCOMPARE(error.type(), DioExceptionType::badResponse);
        QVERIFY(error.response().has_value());
        QCOMPARE(error.response()->statusCode, 404);
        // The text that belongs to the status, although the route gives just the number.
        QCOMPARE(error.response()->statusMessage, QStringLiteral("Not Found"));
        QCOMPARE(error.response()->headers.value("x-trace"), QStringLiteral("t1"));
        QCOMPARE(error.response()->body, QByteArray(R"({"detail":"Not here"})"));
        // The error keeps the path as the caller wrote it, not the joined address.
        QCOMPARE(error.request().path, QStringLiteral("missing/"));
    }

    void refusedConnectionIsAConnectionError() {
        Fixture f;
        quint16 port = 0;
        {
            QTcpServer gone; // a port that was free a moment ago and has no listener now
            QVERIFY(gone.listen(QHostAddress::LocalHost));
            port = gone.serverPort();
        }
        // Given without a path or a trailing slash, so the request goes to the root of a port
        // where nobody listens.
        f.client.updateBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const DioException error = awaitFailure<DioException>(f.client.get("x/"));
        QCOMPARE(error.type(), DioExceptionType::connectionError);
        // Just the start and the end are compared, so the reason in between may differ from system
        // to system.
        QVERIFY(error.message()->startsWith("The connection errored: "));
        QVERIFY(error.message()->endsWith(
            " This indicates an error which most likely cannot be solved by the library."));
        QVERIFY(!error.response());
    }

    void slowAnswerIsAReceiveTimeout() {
        Fixture f;
        // The third value is the receive time. The answer takes 600 ms against 150 ms allowed,
        // while the other two leave a full second and cannot be what ends the request.
        f.client.setTimeouts({1s, 1s, 150ms});
        FakeResponse slow = FakeResponse::json(200, "{}");
        slow.delay = 600ms;
        f.backend.on("GET", "/api/v1/slow/", slow);
        const DioException error = awaitFailure<DioException>(f.client.get("slow/"));
        QCOMPARE(error.type(), DioExceptionType::receiveTimeout);
        QVERIFY(error.message()->contains("150 ms"));
    }

    // Each byte of a trickled answer restarts the receive time; the deadline bounds the whole.
    void trickledAnswerMeetsTheDeadline() {
        Fixture f;
        // The fourth value is the deadline. The 27 bytes of the answer at 100 ms each need about
        // 2.7 s; no gap comes near the receive time of 1 s, so just the deadline of 500 ms can end
        // it.
        f.client.setTimeouts({1s, 1s, 1s, 500ms});
        FakeResponse trickled = FakeResponse::json(200, R"({"results": [], "count": 0})");
        trickled.trickle(100ms);
        f.backend.on("GET", "/api/v1/slow/", trickled);
        const DioException error = awaitFailure<DioException>(f.client.get("slow/"));
        // A missed deadline has the same type as a receive timeout; the number in the message
        // tells which limit was hit.
        QCOMPARE(error.type(), DioExceptionType::receiveTimeout);
        QVERIFY2(error.message()->contains("500 ms"), qPrintable(*error.message()));
    }

    void answersBeyondTheWireLimits_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("usable");
        // Opens depth arrays and closes them again, so nested(3) is "[[[]]]".
        const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
        QTest::newRow("nested to the limit") << nested(WireLimits::maxJsonDepth) << true;
        QTest::newRow("one level deeper") << nested(WireLimits::maxJsonDepth + 1) << false;
        QTest::newRow("100000 levels") << nested(100000) << false;
        // The text also holds an escaped quote. A depth check that took it for the end of the text
        // would lose track of what is inside and what is not.
        QTest::newRow("brackets inside a text do not count")
            << QByteArray("[\"") + QByteArray(1000, '[') + QByteArray("\\\"\"]") << true;
        // The two quotes put the body two bytes over the limit, while its nesting is none at all.
        QTest::newRow("larger than the size limit")
            << QByteArray("\"") + QByteArray(WireLimits::maxJsonBytes, 'a') + QByteArray("\"") << false;
    }
    void answersBeyondTheWireLimits() {
        QFETCH(QByteArray, body);
        QFETCH(bool, usable);
        Fixture f;
        f.backend.on("GET", "/api/v1/x/", FakeResponse::json(200, body));
        try {
            // Both the transfer and the parsing stand inside the try, since either may be what
            // rejects the body.
            const ApiResponse response = awaitTask(f.client.get("x/"));
            const nlohmann::ordered_json json = response.json();
            // Reached when nothing was thrown, so a body that should have been refused fails here.
            QVERIFY(usable);
            QVERIFY(json.is_array());
        } catch (const DioException& error) {
            QVERIFY2(!usable, error.what());
            // The server said 200, yet an unusable body is reported as a bad response.
            QCOMPARE(error.type(), DioExceptionType::badResponse);
        }
    }

    // The body is taken as its parts arrive, into room for the announced length or growing without
    // one; what the server sent comes back byte for byte, and the size limit holds either way.
    void bodyArrivingInPartsIsKeptWhole_data() {
        QTest::addColumn<bool>("announceLength");
        QTest::addColumn<int>("partSize");
        QTest::newRow("announced, small parts") << true << 1000;
        QTest::newRow("chunked, small parts") << false << 1000;
        QTest::newRow("announced, large parts") << true << 300000;
        QTest::newRow("chunked, large parts") << false << 300000;
        QTest::newRow("announced, parts beyond what one turn takes") << true << 1500000;
        QTest::newRow("chunked, parts beyond what one turn takes") << false << 1500000;
    }
    void bodyArrivingInPartsIsKeptWhole() {
        QFETCH(bool, announceLength);
        QFETCH(int, partSize);
        Fixture f;
        // The body stays empty because the parts appended below make up the answer.
        FakeResponse streamed = FakeResponse::json(200, {});
        QByteArray whole;
        // Builds ["aaa…","bbb…",…] with one letter for each part, so a lost, repeated or swapped
        // part changes the bytes and not just the length.
        for (int i = 0; i < 8; ++i) {
            QByteArray part =
                QByteArray(i == 0 ? "[" : ",") + '"' + QByteArray(partSize, char('a' + i)) + '"';
            whole += part;
            streamed.parts.append(part);
        }
        streamed.parts.append("]");
        whole += ']';
        streamed.announceLength = announceLength;
        // The pause makes the parts arrive one after another instead of in one piece.
        streamed.partDelay = 5ms;
        f.backend.on("GET", "/api/v1/parts/", streamed);
        const ApiResponse response = awaitTask(f.client.get("parts/"));
        // The size is compared first because it gives a readable failure; the contents are then
        // checked without printing megabytes.
        QCOMPARE(response.body.size(), whole.size());
        QVERIFY(response.body == whole);
    }

    void chunkedAnswerBeyondTheSizeLimitFails() {
        Fixture f;
        FakeResponse streamed = FakeResponse::json(200, {});
        // Five quarters of the limit, so it is passed while the fifth part arrives.
        streamed.parts = QList<QByteArray>(5, QByteArray(WireLimits::maxJsonBytes / 4, ' '));
        // Without an announced length the client cannot refuse the answer by its header and has to
        // count what it receives.
        streamed.announceLength = false;
        f.backend.on("GET", "/api/v1/huge/", streamed);
        const DioException error = awaitFailure<DioException>(f.client.get("huge/"));
        QCOMPARE(error.type(), DioExceptionType::badResponse);
        QVERIFY2(error.message()->contains("larger than"), qPrintable(*error.message()));
    }

    // A client closed at any turn of the event loop while its large answer arrives or is still being
    // taken leaves the request unanswered or ends it as a closed connection; the reply that went with
    // the client is not touched again.
    void closingTheClientWhileItTakesAnAnswer() {
        Fixture f;
        f.backend.on("GET", "/api/v1/large/",
                     FakeResponse::json(200, '"' + QByteArray(6 * 1024 * 1024, 'a') + '"'));
        // Each round lets the event loop turn once more before the client goes, from 0 to 15
        // turns, so the deletion hits the transfer at different stages.
        for (int turns = 0; turns < 16; ++turns) {
            // Made directly and with new, so that it can be deleted while its request is still
            // running.
            auto* client = new HttpClient({f.backend.url("/api/v1/"), {}, {}});
            RequestOptions large;
            large.path = QStringLiteral("large/");
            // The task is held outside the client and outlives it.
            QCoro::Task<ApiResponse> task = client->send(large);
            // The answer arrives while this thread is busy, so much of it waits to be taken.
            QThread::msleep(100);
            for (int turn = 0; turn < turns; ++turn)
                QCoreApplication::processEvents();
            delete client;
            QVERIFY(postedEventsDelivered());
            // A task left unanswered is dropped, as allowed; awaiting it would mean waiting for a
            // client that is gone.
            if (!task.isReady())
                continue;
            try {
                // If the answer made it in time it has to be complete: 6 MiB of letters plus the
                // two quotes.
                QCOMPARE(awaitTask(std::move(task)).body.size(), 6 * 1024 * 1024 + 2);
            } catch (const DioException& error) {
                QCOMPARE(error.type(), DioExceptionType::connectionError);
            }
        }
    }

    void silentServerTimesOutInTheRightPhase_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<DioExceptionType>("expected");
        // Over TLS the handshake never finishes: still connecting. Over plain HTTP the request is
        // on the wire and the answer never comes.
        QTest::newRow("https") << "https" << DioExceptionType::connectionTimeout;
        QTest::newRow("http") << "http" << DioExceptionType::receiveTimeout;
    }
    void silentServerTimesOutInTheRightPhase() {
        QFETCH(QString, scheme);
        QFETCH(DioExceptionType, expected);
        Fixture f;
        QTcpServer silent; // accepts connections and never says a word
        // Connecting succeeds because the system completes it for a listening port, so the silence
        // starts after the TCP connection is up.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        f.client.updateBaseUrl(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(silent.serverPort()));
        // All three limits are equal, so the number in the message proves nothing about the phase;
        // the error type does.
        f.client.setTimeouts({200ms, 200ms, 200ms});
        const DioException error = awaitFailure<DioException>(f.client.get("x/"));
        QCOMPARE(error.type(), expected);
        QVERIFY(error.message()->contains("200 ms"));
    }

    void cancelledRequestIsACancel() {
        Fixture f;
        f.backend.on("GET", "/api/v1/slow/", FakeResponse::json(200, "{}"));
        const int held =
            f.backend.hold([](const RecordedRequest& request) { return request.path == "/api/v1/slow/"; });
        RequestOptions options;
        options.path = "slow/";
        options.cancelToken = std::make_shared<CancelToken>();
        // A plain pointer is enough here, since options stays in scope and keeps its share of the
        // token.
        CancelToken* token = options.cancelToken.get();
        QCoro::Task<ApiResponse> asked = f.client.request(options);
        // Given up while the server holds its answer back.
        QTRY_COMPARE(f.backend.waitingAt(held), 1);
        // The request is known to be at the server, so this ends a transfer under way and not one
        // that was never started.
        token->cancel("Left the page");
        const DioException error = awaitFailure<DioException>(std::move(asked));
        QCOMPARE(error.type(), DioExceptionType::cancel);
        // The reason given to cancel() comes back as the error's cause.
        QCOMPARE(error.cause(), QStringLiteral("Left the page"));
        // A second cancel changes nothing; the first reason stays.
        token->cancel("A second reason");
        QCOMPARE(token->reason(), QStringLiteral("Left the page"));
    }

    void cancelledDownloadLeavesNoFile() {
        Fixture f;
        FakeResponse slow{200, {}, "text/csv", {}};
        slow.parts = QList<QByteArray>(20, QByteArray(1000, 'x'));
        // Twenty parts 50 ms apart take about a second, which leaves plenty to come when the first
        // progress report cancels.
        slow.partDelay = 50ms;
        f.backend.on("GET", "/api/v1/reports/slow/", slow);
        const QString target = f.dir.path() + "/slow.csv";
        auto token = std::make_shared<CancelToken>();
        QCoro::Task<> download = f.client.download(
            "/reports/slow/", target, {},
            [&token](qint64 received, qint64) {
                // Cancels from inside the progress report, once bytes have really arrived. Later
                // reports may call it again without changing the reason.
                if (received > 0)
                    token->cancel("User cancelled export");
            },
            token);
        const DioException error = awaitFailure<DioException>(std::move(download));
        QCOMPARE(error.type(), DioExceptionType::cancel);
        QCOMPARE(error.cause(), QStringLiteral("User cancelled export"));
        // The pattern also matches names that merely begin with the target's, and hidden files are
        // included, so a leftover partial file would be found too.
        QVERIFY(QDir(f.dir.path()).entryList({"slow.csv*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // Slow reads holding every connection the client keeps to the server do not hold up the session's
    // own requests: a school switch reads the profile meanwhile.
    void theSessionsRequestsPassSlowReads() {
        Fixture f;
        f.signIn();
        f.backend.on("GET", "/api/v1/reports/dashboard/",
                     FakeResponse::json(200, R"({"total_students":640})"));
        f.backend.on("GET", "/api/v1/auth/me/", FakeResponse::json(200, R"({"id":7})"));
        const int gate = f.backend.hold(
            [](const RecordedRequest& r) { return r.path.endsWith(QLatin1String("/dashboard/")); });
        std::vector<QCoro::Task<ApiResponse>> reads;
        // More reads than are required to arrive: of the eight, at least six have to be waiting at
        // the server before the test goes on.
        for (int n = 0; n < 8; ++n)
            reads.push_back(f.client.get("/reports/dashboard/"));
        QTRY_VERIFY_WITH_TIMEOUT(f.backend.waitingAt(gate) >= 6, kLoadedMachineWaitMs);

        QCOMPARE(awaitTask(f.client.get("/auth/me/")).statusCode, 200);
        // The reads are still held after the profile was answered, so it did pass them and did not
        // just wait until a connection came free.
        QVERIFY(f.backend.waitingAt(gate) >= 6);

        // Lets the reads finish, which also shows that those not yet at the server were not lost.
        f.backend.release(gate);
        for (QCoro::Task<ApiResponse>& read : reads)
            QCOMPARE(awaitTask(std::move(read)).statusCode, 200);
    }

    void expiredTokenIsRefreshedAndTheRequestRepeatedOnce() {
        Fixture f;
        f.signIn();
        TokenServer tokens;
        // Nothing has been issued yet, so "Bearer acc" gets a 401; the refresh hands out "new1"
        // and the repeat is accepted with it.
        tokens.install(f.backend, {"/api/v1/fees/collect/"});

        const ApiResponse response =
            awaitTask(f.client.post("/fees/collect/", nlohmann::ordered_json{{"amount", 5}}));

        QCOMPARE(response.statusCode, 200);
        const auto attempts = f.backend.requestsTo("POST", "/api/v1/fees/collect/");
        QCOMPARE(attempts.size(), 2);
        QCOMPARE(attempts[1].header("Authorization"), QStringLiteral("Bearer new1"));
        // The same key on both attempts lets the server recognise the repeat, so a payment is not
        // collected twice.
        QCOMPARE(attempts[1].header("X-Idempotency-Key"), attempts[0].header("X-Idempotency-Key"));
        QCOMPARE(attempts[1].body, attempts[0].body);

        const RecordedRequest refresh = f.backend.requestsTo("POST", "/api/v1/auth/refresh/").constFirst();
        // The refresh token travels in the body alone; the expired bearer, the school headers and
        // the client type are left off this request.
        QCOMPARE(refresh.body, QByteArray(R"({"refresh":"ref"})"));
        QCOMPARE(refresh.header("Content-Type"), QStringLiteral("application/json"));
        for (const char* absent :
             {"authorization", "x-tenant-id", "x-school-id", "x-idempotency-key", "x-client-type"})
            QVERIFY2(!refresh.headers.contains(absent), absent);

        // The new access token is kept with the tenant and the refresh token the server rotated to.
        QCOMPARE(awaitTask(f.storage.getAccessToken()), QStringLiteral("new1"));
        // The server returned another refresh token, and that one has to be stored, since the next
        // refresh depends on it.
        QCOMPARE(awaitTask(f.storage.getRefreshToken()), QStringLiteral("rotated"));
        QCOMPARE(awaitTask(f.storage.getTenantId()), QStringLiteral("school-9"));
    }

    // Three requests of the session refused together, by a server that takes each refresh token
    // once: one refresh renews the session, and each request repeats once with the new token.
    void concurrentExpiredRequestsShareOneRefresh() {
        Fixture f;
        f.signIn();
        RotatingTokenServer tokens;
        const QStringList paths{"/api/v1/a/", "/api/v1/b/", "/api/v1/c/"};
        tokens.install(f.backend, paths);
        // The three are answered only once all three have arrived, so their 401s come together.
        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.method == "GET"; });
        QSignalSpy sessionEnded(&f.client, &DioClient::sessionEnded);

        // The task already runs while the test watches the gate, so all three requests leave
        // before any is answered.
        QCoro::Task<QList<int>> reading = threeAtOnce(&f.client, "a/", "b/", "c/");
        QTRY_COMPARE(f.backend.waitingAt(gate), 3);
        f.backend.release(gate);
        QCOMPARE(awaitTask(std::move(reading)), (QList<int>{200, 200, 200}));

        // A second refresh would have carried the spent "ref", been refused and ended the session.
        QCOMPARE(f.backend.count("POST", "/api/v1/auth/refresh/"), 1);
        for (const QString& path : paths) {
            const QList<RecordedRequest> attempts = f.backend.requestsTo("GET", path);
            // One refused attempt and one repeat for each path; a request that found the refresh
            // already done must not start another round.
            QCOMPARE(attempts.size(), 2);
            QCOMPARE(attempts[1].header("Authorization"), QStringLiteral("Bearer new1"));
        }
        QCOMPARE(sessionEnded.size(), 0);
        QCOMPARE(awaitTask(f.storage.getAccessToken()), QStringLiteral("new1"));
        QCOMPARE(awaitTask(f.storage.getRefreshToken()), QStringLiteral("rotated1"));

        // The session lives on: its next 401 renews it with the token the server rotated to.
        tokens.expire();
        // The server now refuses "new1", so this read goes through a second refresh and comes back
        // with "new2".
        QCOMPARE(awaitTask(f.client.get("a/")).statusCode, 200);
        // Proves that the rotated token was sent and not the original one, which this server would
        // have refused.
        QCOMPARE(f.backend.requestsTo("POST", "/api/v1/auth/refresh/").constLast().body,
                 QByteArray(R"({"refresh":"rotated1"})"));
        QCOMPARE(sessionEnded.size(), 0);
    }

    // Once the server has ended the session, nothing of it leaves without a bearer: a request fails
    // as signed out and is never sent, until someone signs in again. Signing in itself goes.
    void nothingLeavesWithoutABearerOnceTheSessionEnded() {
        Fixture f;
        f.signIn();
        TokenServer tokens;
        // The refresh route answers without an access token, so the 401 below cannot be cured and
        // the session ends.
        tokens.install(f.backend, {"/api/v1/students/"}, false);
        f.backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(200, "{}"));
        // The first failure is still the server's own 401; the requests after it fail here with
        // SignedOut.
        QCOMPARE(awaitFailure<DioException>(f.client.get("students/")).statusCode(), 401);
        QCOMPARE(awaitTask(f.storage.getAccessToken()), std::nullopt);
        const int sent = f.backend.requests().size();

        // SignedOut counts as a cancel, so code that ignores cancelled requests treats it the same
        // way.
        QCOMPARE(awaitFailure<SignedOut>(f.client.get("students/")).type(), DioExceptionType::cancel);
        QCOMPARE(awaitFailure<SignedOut>(f.client.get("tenants/branches/")).requestNeverLeft(), true);
        const nlohmann::ordered_json body{{"date", "2026-03-16"}};
        awaitFailure<SignedOut>(f.client.post("/attendance/students/bulk/", body));
        QCOMPARE(f.backend.requests().size(), sent);

        // The login route is exempt; otherwise nobody could sign in again after a session had
        // ended.
        awaitTask(f.client.post("/auth/login/", nlohmann::ordered_json{{"username", "u"}}));
        QCOMPARE(f.backend.requests().size(), sent + 1);
        f.backend.on("GET", "/api/v1/x/", FakeResponse::json(200, "{}"));
        // Storing new tokens is enough to open the client again. "new1" fits no refresh here, as
        // the route below takes any bearer.
        awaitTask(f.storage.saveAuthTokens("new1", "ref2", "school-9"));
        QCOMPARE(awaitTask(f.client.get("x/")).statusCode, 200);
        QCOMPARE(f.backend.requests().constLast().header("Authorization"), QStringLiteral("Bearer new1"));
    }

    // Whatever ended the session here (a sign-out, a switch that stored no token), its requests are
    // kept here rather than sent bare; what belongs to no session (the health check) still goes.
    void nothingLeavesBareAfterASignOut_data() {
        QTest::addColumn<bool>("signedOut"); // else the stored token is empty
        QTest::newRow("signed out") << true;
        QTest::newRow("stored without a token") << false;
    }
    void nothingLeavesBareAfterASignOut() {
        QFETCH(bool, signedOut);
        Fixture f;
        f.signIn();
        f.backend.on("GET", "/api/v1/students/", FakeResponse::json(200, "[]"));
        f.backend.on("GET", "/api/v1/health/", FakeResponse::json(200, R"({"status":"ok"})"));
        // A first successful read makes the client hold the session, so what follows is a real
        // change and not a client that never knew one.
        QCOMPARE(awaitTask(f.client.get("students/")).statusCode, 200);
        if (signedOut)
            awaitTask(f.storage.clearAuthTokens());
        else
            awaitTask(f.storage.saveAuthTokens(QString(), QString(), QStringLiteral("school-9")));
        // Taken after the first read, so the comparisons below count just what leaves once the
        // session is gone.
        const int sent = f.backend.requests().size();

        QVERIFY(awaitFailure<SignedOut>(f.client.get("students/")).requestNeverLeft());
        QCOMPARE(f.backend.requests().size(), sent);
        // The health check asks about the server and not the session, so it goes out even now, and
        // without a bearer.
        QCOMPARE(awaitTask(f.client.get("/health/")).statusCode, 200);
        QCOMPARE(f.backend.requests().size(), sent + 1);
        QVERIFY(f.backend.requests().constLast().header("Authorization").isEmpty());
    }

    // Before any session (the sign-in page at start-up) requests go as they are.
    void requestsBeforeAnySessionGoWithoutOne() {
        // No sign-in here: having had no session yet is different from having lost one.
        Fixture f;
        f.backend.on("GET", "/api/v1/health/", FakeResponse::json(200, R"({"status":"ok"})"));
        QCOMPARE(awaitTask(f.client.get("/health/")).statusCode, 200);
        QVERIFY(!f.backend.requests().constFirst().headers.contains("authorization"));
    }

    // A 401 that arrives after its session was signed out or replaced here answers a session this
    // computer no longer holds: it is passed on, and the session signed in now is neither refreshed
    // nor ended.
    void aLate401LeavesTheCurrentSessionAlone_data() {
        QTest::addColumn<bool>("signedInAgain");
        QTest::newRow("signed out meanwhile") << false;
        QTest::newRow("another session signed in meanwhile") << true;
    }
    void aLate401LeavesTheCurrentSessionAlone() {
        QFETCH(bool, signedInAgain);
        Fixture f;
        f.signIn();
        f.backend.on("GET", "/api/v1/students/", FakeResponse::json(401, R"({"detail":"expired"})"));
        f.backend.on("POST", "/api/v1/auth/refresh/", FakeResponse::json(200, R"({"access":"new1"})"));
        const int gate = f.backend.hold(
            [](const RecordedRequest& r) { return r.path.endsWith(QLatin1String("/students/")); });
        QSignalSpy sessionEnded(&f.client, &DioClient::sessionEnded);
        QCoro::Task<ApiResponse> reading = f.client.get("students/");
        // The request has left with the old bearer and its 401 is ready, so the change of session
        // below comes strictly before the answer.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        awaitTask(f.storage.clearAuthTokens());
        // The new session has the same school, so the client cannot tell the two apart by the
        // school alone.
        if (signedInAgain)
            awaitTask(f.storage.saveAuthTokens("acc2", "ref2", "school-9"));
        f.backend.release(gate);

        QCOMPARE(awaitFailure<DioException>(std::move(reading)).statusCode(), 401);
        QCOMPARE(f.backend.count("GET", "/api/v1/students/"), 1);
        // The refresh route would have succeeded, so a count of 0 means that the client chose not
        // to ask.
        QCOMPARE(f.backend.count("POST", "/api/v1/auth/refresh/"), 0);
        QCOMPARE(sessionEnded.size(), 0);
        // Signed out stays signed out, and a new session keeps its own token; the "new1" on offer
        // must appear in neither case.
        QCOMPARE(awaitTask(f.storage.getAccessToken()),
                 signedInAgain ? std::optional<QString>("acc2") : std::nullopt);
    }

    void failedRefreshClearsTheSessionAndPassesTheFirst401On() {
        Fixture f;
        f.signIn();
        // Kept beside the session, to show below that ending the session does not take the offline
        // credentials with it.
        awaitTask(f.storage.saveOfflineCredentials("hash", "{}", "teacher"));
        TokenServer tokens;
        tokens.install(f.backend, {"/api/v1/students/"}, false);

        const DioException error = awaitFailure<DioException>(f.client.get("students/"));

        QCOMPARE(error.statusCode(), 401);
        // Without a new token there is nothing to repeat with, so the caller gets the first 401.
        QCOMPARE(f.backend.count("GET", "/api/v1/students/"), 1);
        QCOMPARE(awaitTask(f.storage.getAccessToken()), std::nullopt);
        QCOMPARE(awaitTask(f.storage.getRefreshToken()), std::nullopt);
        QCOMPARE(awaitTask(f.storage.getTenantId()), std::nullopt);
        // Just the tokens and the tenant were cleared; the offline user name is still there.
        QCOMPARE(awaitTask(f.storage.getOfflineUsername()), QStringLiteral("teacher"));
    }

    void repeatThatFailsAgainIsTheAnswer() {
        Fixture f;
        f.signIn();
        f.backend.on("POST", "/api/v1/auth/refresh/", FakeResponse::json(200, R"({"access":"new1"})"));
        // Refuses every bearer, also the renewed one.
        f.backend.on("GET", "/api/v1/students/", FakeResponse::json(401, R"({"detail":"still no"})"));

        const DioException error = awaitFailure<DioException>(f.client.get("students/"));

        QCOMPARE(error.statusCode(), 401);
        // The error belongs to the repeat, as its bearer shows, and not to the first attempt.
        QCOMPARE(error.request().headers.contains({"Authorization", "Bearer new1"}), true);
        // One refresh and two attempts: a second 401 is final, otherwise client and server would
        // go round forever.
        QCOMPARE(f.backend.count("POST", "/api/v1/auth/refresh/"), 1);
        QCOMPARE(f.backend.count("GET", "/api/v1/students/"), 2);
        // The refresh itself worked, so the renewed session stays although this one route still
        // refuses it.
        QCOMPARE(awaitTask(f.storage.getAccessToken()), QStringLiteral("new1"));
    }

    // A 401 on these paths speaks about the credentials sent with them. Refreshing after a refused
    // refresh would also loop.
    void signInAndRefreshPathsAreNotRefreshed_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("login") << "/auth/login/";
        QTest::newRow("refresh") << "/auth/refresh/";
    }
    void signInAndRefreshPathsAreNotRefreshed() {
        QFETCH(QString, path);
        Fixture f;
        f.signIn();
        f.backend.on("POST", "/api/v1" + path, FakeResponse::json(401, R"({"detail":"bad credentials"})"));
        const DioException error =
            awaitFailure<DioException>(f.client.post(path, nlohmann::ordered_json{{"username", "u"}}));
        QCOMPARE(error.statusCode(), 401);
        // A session with a refresh token is stored, so a refresh would have been possible and
        // would show up as a second request.
        QCOMPARE(f.backend.requests().size(), 1);
        QCOMPARE(awaitTask(f.storage.getAccessToken()), QStringLiteral("acc"));
    }

    // Only a 401 that no refresh cures ends the session, and only an attempted refresh is logged
    // as one.
    void sessionEndsOnlyWhenNoRefreshCuresA401_data() {
        QTest::addColumn<QString>("refresh"); // "refused", "none" (no refresh token), "renewed"
        QTest::addColumn<int>("ended");
        QTest::addColumn<bool>("logged");
        QTest::newRow("refresh refused") << "refused" << 1 << true;
        // Nothing to refresh with: the session ends at once, no request is made and no refresh is
        // logged.
        QTest::newRow("no refresh token") << "none" << 1 << false;
        QTest::newRow("refresh renews the session") << "renewed" << 0 << true;
    }
    void sessionEndsOnlyWhenNoRefreshCuresA401() {
        QFETCH(QString, refresh);
        QFETCH(int, ended);
        QFETCH(bool, logged);
        Fixture f;
        awaitTask(f.storage.saveAuthTokens("acc", refresh == "none" ? "" : "ref", "school-9"));
        TokenServer tokens;
        tokens.install(f.backend, {"/api/v1/students/"}, refresh == "renewed");
        QSignalSpy sessionEnded(&f.client, &DioClient::sessionEnded);
        // A message handler is a plain function pointer, so its lambda cannot capture and needs a
        // static list. The list outlives a row, hence the clear().
        static QStringList messages;
        messages.clear();
        // Turns on the info messages of this category, since the count below relies on them being
        // delivered.
        QLoggingCategory::setFilterRules(QStringLiteral("app.network.info=true"));
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; });

        // Whether the read succeeds depends on the row, and just its effects are checked. Catching
        // the error here also makes sure that the handler is put back.
        try {
            awaitTask(f.client.get("students/"));
        } catch (const DioException&) {
        }
        qInstallMessageHandler(previous);

        QCOMPARE(sessionEnded.size(), ended);
        // The filter picks out the refresh message, so other output caught in the meantime does
        // not disturb the count.
        QCOMPARE(messages.filter(QStringLiteral("refreshing the session")).size(), logged ? 1 : 0);
        QCOMPARE(f.backend.count("POST", "/api/v1/auth/refresh/"), refresh == "none" ? 0 : 1);
    }

    // Having no refresh token is an ordinary false and not an exception, and it costs no request.
    void refreshWithoutStoredTokenSendsNothing() {
        Fixture f;
        QCOMPARE(awaitTask(f.client.refreshToken()), false);
        QCOMPARE(f.backend.requests().size(), 0);
    }

    void downloadWritesTheWholeFileAndReportsProgress() {
        Fixture f;
        const QByteArray pdf = QByteArray(200000, 'p');
        f.backend.on("GET", "/api/v1/reports/1/pdf/", FakeResponse{200, pdf, "application/pdf", {}});
        const QString target = f.dir.path() + "/report.pdf";
        // Starts at -1, a value no report of bytes would give, so a callback that was never called
        // shows up.
        qint64 lastReceived = -1;
        qint64 lastTotal = -1;
        awaitTask(f.client.download("/reports/1/pdf/", target, {}, [&](qint64 received, qint64 total) {
            lastReceived = received;
            lastTotal = total;
        }));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pdf);
        // The last report has to cover the whole file, so a progress bar reaches its end.
        QCOMPARE(lastReceived, pdf.size());
        QCOMPARE(lastTotal, pdf.size());

        const QString missing = f.dir.path() + "/missing.pdf";
        // No route is registered for this report, so the download fails.
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.client.download("/reports/2/pdf/", missing)));
        // A failed download leaves nothing under the target name, not even the body of the error
        // answer.
        QVERIFY(!QFile::exists(missing));
    }
};

// Starts a QCoreApplication, which gives the event loop that sockets and tasks need, without a
// display. The .moc file included below belongs to the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(DioClientTest)
#include "tst_DioClient.moc"
