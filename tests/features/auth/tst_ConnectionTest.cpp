/*
 * Checks the connection test of the login dialog and the labels given to known servers.
 * ConnectionTest::run() requests the health address below the given API root and turns the
 * outcome, whether an answer, a delay or a refused connection, into a success flag and a message.
 * The tests compare that message and look at the request the fake backend recorded. The last test
 * needs no backend, as it covers the presets and how an address is matched to one.
 */
#include "core/network/ApiConstants.h"
#include "features/auth/data/ServerPresets.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"

#include <QTest>

class ConnectionTestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the 200 row counts as connected. The 204 row gets a message with its number, while 404
    // and 500 read the same as no answer at all.
    void outcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << 200 << true << "Connected • Latency: ";
        QTest::newRow("204") << 204 << false << "HTTP 204 responded";
        QTest::newRow("404") << 404 << false << "Connection timed out or server unreachable";
        QTest::newRow("500") << 500 << false << "Connection timed out or server unreachable";
    }
    void outcomes() {
        QFETCH(int, status);
        QFETCH(bool, success);
        QFETCH(QString, message);
        FakeBackend backend;
        backend.on("GET", "/api/v1/health/", FakeResponse::json(status, status == 204 ? "" : "{}"));
        const ConnectionTestResult result =
            awaitTask(ConnectionTest::run(backend.url("/api/v1"), ConnectionTest::kLoginDialogTimeout));
        QCOMPARE(result.success, success);
        // Only the beginning is compared because the latency differs from run to run; the pattern
        // below checks that a whole number of milliseconds follows.
        QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
        if (success)
            QVERIFY(QRegularExpression("^Connected • Latency: \\d+ms$").match(result.message).hasMatch());
        // The test is a bare request: none of the session's headers.
        const RecordedRequest request = backend.requests().first();
        QVERIFY(request.header("authorization").isEmpty());
        QVERIFY(request.header("x-client-type").isEmpty());
    }

    // The API root may be given with or without a final slash; both forms must lead to the same
    // address, with no double slash in the path.
    void addressGetsOneSlash() {
        QCOMPARE(ConnectionTest::healthAddress("https://a.example/api/v1"),
                 QStringLiteral("https://a.example/api/v1/health/"));
        QCOMPARE(ConnectionTest::healthAddress("https://a.example/api/v1/"),
                 QStringLiteral("https://a.example/api/v1/health/"));
        FakeBackend backend;
        backend.on("GET", "/api/v1/health/", FakeResponse::json(200, "{}"));
        awaitTask(ConnectionTest::run(backend.url("/api/v1/"), ConnectionTest::kLoginDialogTimeout));
        QCOMPARE(backend.count("GET", "/api/v1/health/"), 1);
    }

    void slowOrAbsentServerIsUnreachable() {
        FakeBackend backend;
        FakeResponse slow = FakeResponse::json(200, "{}");
        // The answer takes 1500 ms and the limit is 200 ms, so a correct 200 answer that comes too
        // late counts as unreachable.
        slow.delay = std::chrono::milliseconds(1500);
        backend.on("GET", "/api/v1/health/", slow);
        ConnectionTestResult result =
            awaitTask(ConnectionTest::run(backend.url("/api/v1"), std::chrono::milliseconds(200)));
        QVERIFY(!result.success);
        QCOMPARE(result.message, QStringLiteral("Connection timed out or server unreachable"));

        // Normally nothing listens on port 1, so this connection is refused instead of timing out.
        // The message is the same for both.
        result = awaitTask(ConnectionTest::run("http://127.0.0.1:1/api/v1", std::chrono::milliseconds(2000)));
        QCOMPARE(result.message, QStringLiteral("Connection timed out or server unreachable"));
    }

    void presetsAndLabels() {
        const QList<ServerPreset> presets = serverPresets();
        QCOMPARE(presets.size(), 2);
        // An empty setting falls back to the default address, which has to be the recommended
        // preset.
        QCOMPARE(presets[0].url, ApiConstants::sanitizeBaseUrl(QString()));
        QVERIFY(presets[0].isRecommended());
        QVERIFY(!presets[1].isRecommended());
        QCOMPARE(presets[1].host, ApiConstants::failoverAddress());
        QCOMPARE(serverDisplayLabel(presets[1].url), QStringLiteral("Cloud Failover"));
        // A preset is recognised by its host: another scheme and port 8443 still give the same
        // label.
        QCOMPARE(serverDisplayLabel("https://" + presets[1].host + ":8443/api/v1"),
                 QStringLiteral("Cloud Failover"));
        QCOMPARE(serverDisplayLabel(presets[0].url), QStringLiteral("Cloud Primary"));
        QCOMPARE(serverDisplayLabel("https://school.example.org/api/v1"),
                 QStringLiteral("school.example.org"));
        // For a server that is no preset the label is the host, with the port added when the
        // address names one.
        QCOMPARE(serverDisplayLabel("http://192.168.10.5:8000/api/v1"), QStringLiteral("192.168.10.5:8000"));
        QVERIFY(isPresetServer(presets[0].url));
        QVERIFY(!isPresetServer("https://school.example.org/api/v1"));
    }
};

QTEST_GUILESS_MAIN(ConnectionTestTest)
#include "tst_ConnectionTest.moc"
