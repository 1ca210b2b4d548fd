/*
 * Checks PlatformTenantRepository::fetchPlatformTenants over a fake backend, from the query string
 * it sends to the tenants it hands back. Every test builds a fresh fixture and sets the answer for
 * the tenants path, or cuts the server off, before it awaits the call. Problems surface as
 * exceptions, so an empty list can only mean that the service really answered with no tenants.
 */
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
using Fixture = RepositoryFixture<PlatformTenantRepository>;

const QString& kTenants = backend_path::kSubscriptionsPlatformTenants;
} // namespace

class TestPlatformTenantRepository : public QObject {
    Q_OBJECT

private slots:
    void query_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("rawQuery");
        QTest::newRow("two letters") << "ab"
                                     << "q=ab";
        // An empty search leaves the parameter out altogether instead of sending a bare "q=".
        QTest::newRow("empty: no parameters") << ""
                                              << "";
        QTest::newRow("a blank, untrimmed") << " "
                                            << "q=%20";
        // Each plus must go out as %2B, because many servers decode a bare plus in a query as a
        // space and would search for "C" followed by two blanks.
        QTest::newRow("plus kept") << "C++"
                                   << "q=C%2B%2B";
    }
    void query() {
        QFETCH(QString, query);
        Fixture f;
        f.backend.on("GET", kTenants, FakeResponse::json(200, R"({"results":[]})"));
        // The returned list is ignored, but the answer must still be a valid one: a failed read
        // would throw here, before the request is looked at.
        awaitTask(f.repository.fetchPlatformTenants(query));
        const RecordedRequest request = f.backend.requestsTo("GET", kTenants).first();
        QTEST(request.rawQuery, "rawQuery");
        // The raw text above pins the encoding; this checks that decoding it gives back exactly
        // what was typed.
        if (!query.isEmpty())
            QCOMPARE(request.queryValue("q"), query);
    }

    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("failed"); // the read throws
        // The second row has no name and gets the item's default. The next field adds no rows to
        // the result.
        QTest::newRow("two rows in order")
            << 200 << QByteArray(R"({"results":[{"id":4,"name":"B"},{"id":5}],"next":"x"})")
            << QStringList{"B", "Unnamed School"} << false;
        QTest::newRow("no tenants") << 200 << QByteArray(R"({"results":[]})") << QStringList{} << false;
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"name":"B"}])") << QStringList{"B"} << false;
        QTest::newRow("results not a list")
            << 200 << QByteArray(R"({"results":{"name":"B"}})") << QStringList{} << true;
        // The first row is fine, yet no names are expected: one bad row fails the whole read
        // instead of being skipped.
        QTest::newRow("user_stats a list")
            << 200 << QByteArray(R"({"results":[{"name":"A"},{"user_stats":[]}]})") << QStringList{} << true;
        QTest::newRow("row not an object")
            << 200 << QByteArray(R"({"results":[{"name":"A"},1]})") << QStringList{} << true;
        QTest::newRow("any success status")
            << 203 << QByteArray(R"({"results":[{"name":"A"}]})") << QStringList{"A"} << false;
        // An answer without its list is no list at all, not a service without tenants.
        QTest::newRow("no body") << 200 << QByteArray() << QStringList{} << true;
        QTest::newRow("results null") << 200 << QByteArray(R"({"results":null})") << QStringList{} << true;
        QTest::newRow("no results") << 200 << QByteArray(R"({"count":0})") << QStringList{} << true;
        // The body holds a well-formed list, so it is the status alone that makes this read fail.
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"results":[{"name":"A"}]})") << QStringList{} << true;
    }
    void answers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("GET", kTenants, FakeResponse::json(status, body));
        QFETCH(bool, failed);
        QStringList names;
        bool threw = false;
        try {
            // Names are added only once the whole read has succeeded, so a read that throws leaves
            // the list empty, as the failing rows expect.
            for (const auto& tenant : awaitTask(f.repository.fetchPlatformTenants()))
                names << tenant.name;
        } catch (const std::exception&) {
            threw = true;
        }
        // Compared before the names, so a wrong outcome is reported as such and not as a
        // difference between lists.
        QCOMPARE(threw, failed);
        QTEST(names, "names");
    }

    void unreachableThrows() {
        Fixture f;
        f.makeServerUnreachable();
        // Pins the exception type, which the table above does not: there any std::exception counts
        // as a failure.
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchPlatformTenants()));
    }
};

QTEST_GUILESS_MAIN(TestPlatformTenantRepository)
#include "tst_PlatformTenantRepository.moc"
