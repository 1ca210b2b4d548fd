#include "core/network/DioClient.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"
#include "support/TestAppDir.h"

#include <QFile>
#include <QTcpServer>
#include <QTimer>
#include <QUuid>
#include <QtTest>

using namespace std::chrono_literals;

// Readable comparisons of the error type.
char* toString(DioExceptionType type) {
    return qstrdup(qPrintable(dioExceptionTypeName(type)));
}

namespace {

struct Fixture {
    TestAppDir dir;
    FileSecureKeyValueStore store{dir.path()};
    SecureStorageService storage{store};
    FakeBackend backend;
    DioClient client{storage};

    Fixture() { client.updateBaseUrl(backend.url("/api/v1")); }
    void signIn(const QString& tenant = "school-9") {
        awaitTask(storage.saveAuthTokens("acc", "ref", tenant));
    }
};

DioException failureOf(QCoro::Task<ApiResponse> task) {
    try {
        awaitTask(std::move(task));
    } catch (const DioException& error) {
        return error;
    }
    qFatal("the request was expected to fail");
}

} // namespace

class DioClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestCarriesSessionHeadersAndEncodedQuery() {
        Fixture f;
        f.signIn();
        f.backend.on("GET", "/api/v1/students/", FakeResponse::json(200, R"({"results":[]})"));

        const ApiResponse response = awaitTask(f.client.get("/students/", {{"search", "C++"}, {"page", "2"}},
                                                            {{"Authorization", "Bearer caller"}}));

        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.headers.value("content-type"), QStringLiteral("application/json"));
        QCOMPARE(QString::fromStdString(response.json().dump()), QStringLiteral(R"({"results":[]})"));
        const RecordedRequest r = f.backend.requests().constFirst();
        QCOMPARE(r.path, QStringLiteral("/api/v1/students/"));
        QCOMPARE(r.queryValue("search"), QStringLiteral("C++"));
        QCOMPARE(r.header("Authorization"), QStringLiteral("Bearer acc")); // the session's token wins
        QCOMPARE(r.header("X-Tenant-ID"), QStringLiteral("school-9"));
        QCOMPARE(r.header("X-School-ID"), QStringLiteral("school-9"));
        QCOMPARE(r.header("Content-Type"), QStringLiteral("application/json"));
        QCOMPARE(r.header("Accept"), QStringLiteral("application/json"));
        QCOMPARE(r.header("X-Client-Type"), QStringLiteral("desktop_windows"));
        QVERIFY(!r.headers.contains("x-idempotency-key"));
        QCOMPARE(f.client.baseUrl(), f.backend.url("/api/v1/"));
    }

    void tenantHeadersFollowTheCallerAndTheStore() {
        Fixture f;
        f.signIn();
        f.backend.on("GET", "/api/v1/x/", FakeResponse::json(200, "{}"));
        awaitTask(f.client.get("x/", {}, {{"X-Tenant-ID", "other-school"}}));
        QCOMPARE(f.backend.requests().last().header("X-Tenant-ID"), QStringLiteral("other-school"));
        QCOMPARE(f.backend.requests().last().header("X-School-ID"), QStringLiteral("school-9"));

        f.signIn("");
        awaitTask(f.client.get("x/"));
        QVERIFY(!f.backend.requests().last().headers.contains("x-tenant-id"));
        QVERIFY(!f.backend.requests().last().headers.contains("x-school-id"));

        awaitTask(f.storage.clearAuthTokens());
        awaitTask(f.client.get("x/"));
        QVERIFY(!f.backend.requests().last().headers.contains("authorization"));
    }

    void credentialsGoOnlyToTheConfiguredOrigin() {
        FakeBackend elsewhere;   // outlives the client, whose open connection would delay its stop
        Fixture f;
        f.signIn();
        elsewhere.on("POST", "/upload/", FakeResponse::json(200, "{}"));
        awaitTask(f.client.post(elsewhere.url("/upload/"), nlohmann::ordered_json{{"a", 1}}));
        const RecordedRequest r = elsewhere.requests().constFirst();
        QVERIFY(!r.headers.contains("authorization"));
        QVERIFY(!r.headers.contains("x-tenant-id"));
        QVERIFY(!r.headers.contains("x-school-id"));
        QVERIFY(r.headers.contains("x-idempotency-key"));
    }

    void idempotencyKeyOnWrites_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("callerKey");
        QTest::addColumn<bool>("expectKey");
        QTest::newRow("GET") << "GET"
                             << "" << false;
        QTest::newRow("POST") << "POST"
                              << "" << true;
        QTest::newRow("PUT") << "PUT"
                             << "" << true;
        QTest::newRow("PATCH") << "patch"
                               << "" << true;
        QTest::newRow("DELETE") << "DELETE"
                                << "" << true;
        QTest::newRow("POST with caller's key") << "POST"
                                                << "replay-7" << true;
    }
    void idempotencyKeyOnWrites() {
        QFETCH(QString, method);
        QFETCH(QString, callerKey);
        QFETCH(bool, expectKey);
        Fixture f;
        f.backend.on(method.toUpper(), "/api/v1/items/1/", FakeResponse::json(200, "{}"));
        RequestOptions options;
        options.method = method;
        options.path = "/items/1/";
        if (!callerKey.isEmpty())
            options.headers.append({"X-Idempotency-Key", callerKey.toUtf8()});
        awaitTask(f.client.request(options));
        const RecordedRequest r = f.backend.requests().constFirst();
        QCOMPARE(r.headers.contains("x-idempotency-key"), expectKey);
        if (!callerKey.isEmpty())
            QCOMPARE(r.header("X-Idempotency-Key"), callerKey);
        else if (expectKey)
            QCOMPARE(QUuid::fromString(r.header("X-Idempotency-Key")).version(), QUuid::Random);
    }

    void bodyIsSentAsBuilt() {
        Fixture f;
        f.backend.on("POST", "/api/v1/fees/", FakeResponse::json(201, "{}"));
        const auto body = nlohmann::ordered_json::parse(R"({"z":1,"amount":7.0,"a":"ü"})");
        awaitTask(f.client.post("/fees/", body));
        QCOMPARE(f.backend.requests().constFirst().body, QByteArray(R"({"z":1,"amount":7.0,"a":"ü"})"));
    }

    void errorStatusCarriesTheResponse() {
        Fixture f;
        f.backend.on("GET", "/api/v1/missing/",
                     FakeResponse{404, R"({"detail":"Not here"})", "application/json", {{"X-Trace", "t1"}}});
        const DioException error = failureOf(f.client.get("missing/"));
        QCOMPARE(error.type(), DioExceptionType::badResponse);
        QVERIFY(error.response().has_value());
        QCOMPARE(error.response()->statusCode, 404);
        QCOMPARE(error.response()->statusMessage, QStringLiteral("Not Found"));
        QCOMPARE(error.response()->headers.value("x-trace"), QStringLiteral("t1"));
        QCOMPARE(error.response()->body, QByteArray(R"({"detail":"Not here"})"));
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
        f.client.updateBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const DioException error = failureOf(f.client.get("x/"));
        QCOMPARE(error.type(), DioExceptionType::connectionError);
        QVERIFY(error.message()->startsWith("The connection errored: "));
        QVERIFY(error.message()->endsWith(
            " This indicates an error which most likely cannot be solved by the library."));
        QVERIFY(!error.response());
    }

    void slowAnswerIsAReceiveTimeout() {
        Fixture f;
        f.client.setTimeouts({1s, 1s, 150ms});
        FakeResponse slow = FakeResponse::json(200, "{}");
        slow.delay = 600ms;
        f.backend.on("GET", "/api/v1/slow/", slow);
        const DioException error = failureOf(f.client.get("slow/"));
        QCOMPARE(error.type(), DioExceptionType::receiveTimeout);
        QVERIFY(error.message()->contains("150 ms"));
    }

    void cancelledRequestIsACancel() {
        Fixture f;
        FakeResponse slow = FakeResponse::json(200, "{}");
        slow.delay = 400ms;
        f.backend.on("GET", "/api/v1/slow/", slow);
        RequestOptions options;
        options.path = "slow/";
        options.cancelToken = std::make_shared<CancelToken>();
        QTimer::singleShot(50, options.cancelToken.get(), &CancelToken::cancel);
        const DioException error = failureOf(f.client.request(options));
        QCOMPARE(error.type(), DioExceptionType::cancel);
    }

    void downloadWritesTheWholeFileAndReportsProgress() {
        Fixture f;
        const QByteArray pdf = QByteArray(200000, 'p');
        f.backend.on("GET", "/api/v1/reports/1/pdf/", FakeResponse{200, pdf, "application/pdf", {}});
        const QString target = f.dir.path() + "/report.pdf";
        qint64 lastReceived = -1;
        qint64 lastTotal = -1;
        awaitTask(f.client.download("/reports/1/pdf/", target, {}, [&](qint64 received, qint64 total) {
            lastReceived = received;
            lastTotal = total;
        }));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pdf);
        QCOMPARE(lastReceived, pdf.size());
        QCOMPARE(lastTotal, pdf.size());

        const QString missing = f.dir.path() + "/missing.pdf";
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.client.download("/reports/2/pdf/", missing)));
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_GUILESS_MAIN(DioClientTest)
#include "tst_DioClient.moc"
