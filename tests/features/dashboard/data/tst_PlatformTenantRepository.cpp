/*
 * Runs the platform tenant repository against a fake HTTP backend and pins two things: the query
 * string sent for a search text, and the tenant names returned for good, malformed and failed
 * answers. Every test builds its own Fixture, so each data row starts with a fresh store, client
 * and backend. The two data-driven tests register the answer before they await the call. In the
 * cases tried here a bad answer comes out as an empty list, not as an error.
 */
#include "core/network/DioClient.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "features/dashboard/data/repositories/PlatformTenantRepository.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"
#include "support/TestAppDir.h"

#include <QtTest>

namespace {
// The order of the members matters: the store needs the directory's path, the storage needs the
// store, the client the storage and the repository the client.
struct Fixture {
    TestAppDir dir;
    FileSecureKeyValueStore store{dir.path()};
    SecureStorageService storage{store};
    FakeBackend backend;
    DioClient client{storage};
    PlatformTenantRepository repository{client};

    Fixture() { client.updateBaseUrl(backend.url("/api/v1")); }
};

const QString kTenants = QStringLiteral("/api/v1/subscriptions/platform/tenants/");
} // namespace

class TestPlatformTenantRepository : public QObject {
    Q_OBJECT

private slots:
    void query_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("rawQuery");
        QTest::newRow("two letters") << "ab"
                                     << "q=ab";
        QTest::newRow("empty: no parameters") << ""
                                              << "";
        QTest::newRow("a blank, untrimmed") << " "
                                            << "q=%20";
        // A bare plus in a query is commonly read as a space, so "C++" has to leave as %2B%2B to
        // come back unchanged.
        QTest::newRow("plus kept") << "C++"
                                   << "q=C%2B%2B";
    }
    void query() {
        QFETCH(QString, query);
        Fixture f;
        f.backend.on("GET", kTenants, FakeResponse::json(200, R"({"results":[]})"));
        awaitTask(f.repository.getPlatformTenants(query));
        const RecordedRequest request = f.backend.requestsTo("GET", kTenants).first();
        QTEST(request.rawQuery, "rawQuery");
        if (!query.isEmpty())
            QCOMPARE(request.queryValue("q"), query);
    }

    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two rows in order")
            << 200 << QByteArray(R"({"results":[{"name":"B"},{"id":5}],"next":"x"})")
            << QStringList{"B", "Unnamed School"};
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"name":"B"}])") << QStringList{};
        QTest::newRow("results not a list")
            << 200 << QByteArray(R"({"results":{"name":"B"}})") << QStringList{};
        // One bad row voids the whole list: tenant "A" is well formed, yet no name is expected.
        QTest::newRow("user_stats a list")
            << 200 << QByteArray(R"({"results":[{"name":"A"},{"user_stats":[]}]})") << QStringList{};
        QTest::newRow("row not an object")
            << 200 << QByteArray(R"({"results":[{"name":"A"},1]})") << QStringList{};
        QTest::newRow("any success status")
            << 203 << QByteArray(R"({"results":[{"name":"A"}]})") << QStringList{"A"};
        QTest::newRow("no body") << 200 << QByteArray() << QStringList{};
        QTest::newRow("server error") << 500 << QByteArray(R"({"results":[{"name":"A"}]})") << QStringList{};
    }
    void answers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("GET", kTenants, FakeResponse::json(status, body));
        QStringList names;
        for (const auto& tenant : awaitTask(f.repository.getPlatformTenants()))
            names << tenant.name;
        QTEST(names, "names");
    }

    void unreachableGivesEmpty() {
        Fixture f;
        // This replaces the base URL set by the fixture, so the call leaves the fake backend aside
        // and has to fail at the connection.
        f.client.updateBaseUrl(QStringLiteral("http://127.0.0.1:9/api/v1"));
        QVERIFY(awaitTask(f.repository.getPlatformTenants()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlatformTenantRepository)
#include "tst_PlatformTenantRepository.moc"
