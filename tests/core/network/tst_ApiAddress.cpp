/*
 * Checks how addresses are put together before a request leaves: the base address from typed
 * input, the path from segments, the query from parameters, and the join of the three. No server
 * is involved, so each case compares an input with the exact text expected. A function ending in
 * _data fills a table, and the test of the same name runs once for each of its rows. The settings
 * in ApiConstants are shared by the whole process, so they go back to their defaults before each
 * run.
 */
#include "core/network/ApiConstants.h"
#include "core/network/ApiPath.h"
#include "core/network/HttpClient.h"

#include <QTest>

class ApiAddressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every row, not just once per function. Without it a cloud host set
    // by one test would change what an empty base address turns into in another.
    void init() { ApiConstants::resetToDefaults(); }

    void sanitizeBaseUrl_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Blanks go first, then the trailing slashes, and the API suffix is added because no
        // "/api/" is left in the text.
        QTest::newRow("blanks and slashes") << "  https://s.example///  "
                                            << "https://s.example/api/v1";
        QTest::newRow("has /api/") << "https://s.example/api/v2//"
                                   << "https://s.example/api/v2";
        // The check looks for "/api/" with both slashes, so an address that merely ends in "/api"
        // still gets the whole suffix and "api" appears twice.
        QTest::newRow("ends in /api") << "https://s.example/api"
                                      << "https://s.example/api/api/v1";
        // Trailing slashes are cut before the check for "/api/", which is why this row ends like
        // the one above and not like the v2 row.
        QTest::newRow("ends in /api/") << "https://s.example/api/"
                                       << "https://s.example/api/api/v1";
        // Sanitising a finished address changes nothing, so a stored address can pass through
        // again.
        QTest::newRow("already sanitised") << "http://10.0.0.5:8000/api/v1"
                                           << "http://10.0.0.5:8000/api/v1";
        QTest::newRow("empty") << ""
                               << "https://cloud.orvo.app/api/v1";
        // Three blanks are empty after trimming and fall back to the cloud default like the empty
        // row.
        QTest::newRow("blank") << "   "
                               << "https://cloud.orvo.app/api/v1";
    }
    void sanitizeBaseUrl() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(ApiConstants::sanitizeBaseUrl(input), expected);
    }

    void cloudSettingsShapeTheDefaults() {
        ApiConstants::setCloudHost("api.test.example");
        QCOMPARE(ApiConstants::sanitizeBaseUrl(""), QStringLiteral("https://api.test.example/api/v1"));
        // With no base address set, baseUrl() follows the cloud host as well, so one setting moves
        // both.
        QCOMPARE(ApiConstants::baseUrl(), QStringLiteral("https://api.test.example/api/v1"));
        ApiConstants::setFailoverAddress("192.0.2.7");
        QCOMPARE(ApiConstants::failoverApiRoot(), QStringLiteral("https://192.0.2.7/api/v1"));
        QCOMPARE(ApiConstants::notificationMarkReadEndpoint("42"), QStringLiteral("/notifications/42/read/"));
    }

    void apiPathKeepsEachIdInOneSegment_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "42"
                               << "/students/42/";
        QTest::newRow("slash") << "a/b"
                               << "/students/a%2Fb/";
        QTest::newRow("query") << "x?y=1"
                               << "/students/x%3Fy%3D1/";
        QTest::newRow("fragment") << "x#y"
                                  << "/students/x%23y/";
        // Only the slash needs encoding here: "..%2Fadmin" is one segment, which normalising does
        // not read as a step upwards.
        QTest::newRow("dots inside") << "../admin"
                                     << "/students/..%2Fadmin/";
        // A space becomes %20 and not a plus sign, and é becomes its two UTF-8 bytes, C3 and A9.
        QTest::newRow("space and unicode") << "a b é"
                                           << "/students/a%20b%20%C3%A9/";
    }
    void apiPathKeepsEachIdInOneSegment() {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        // The path comes with a leading slash; the join below drops it with mid(1) because the
        // base already ends in one.
        const QString path = apiPath({"students", id});
        QCOMPARE(path, expected);
        // Joined and normalised, the id still sits below /students/.
        const QUrl url = HttpClient::joinAddress("https://s.example/api/v1/", path.mid(1), {});
        QVERIFY2(url.path(QUrl::FullyEncoded).startsWith("/api/v1/students/"), qPrintable(url.toString()));
        // The slashes stand before api, v1, students and the id, and after the id. Were "a/b"
        // decoded on the way, there would be six.
        QCOMPARE(url.path(QUrl::FullyEncoded).count('/'), 5);
    }

    // Encoding cannot help with these: dots stay dots and would be normalised away, and an empty
    // id would let "students//marks" shrink to "students/marks". The call therefore throws instead
    // of returning a path.
    void apiPathRefusesSegmentsThatLeaveTheirPlace_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }
    void apiPathRefusesSegmentsThatLeaveTheirPlace() {
        QFETCH(QString, id);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, apiPath({"students", id, "marks"}));
    }

    void queryValuesAreEncodedCompletely() {
        // Order is kept and names are encoded like values. A plus sign has to become %2B, since
        // form decoding reads a bare one as a space.
        QCOMPARE(encodeQuery({{"search", "C++"}, {"q", "a&b=c d"}, {"ü", "/"}}),
                 QStringLiteral("search=C%2B%2B&q=a%26b%3Dc%20d&%C3%BC=%2F"));
        QCOMPARE(encodeQuery({}), QString());
    }

    void joinAddress_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << "https://s.example/api/v1/"
                                  << "students/"
                                  << "https://s.example/api/v1/students/";
        // Repeated slashes are merged both where base and path meet and inside the path.
        QTest::newRow("double slashes") << "https://s.example/api/v1/"
                                        << "/students//7/"
                                        << "https://s.example/api/v1/students/7/";
        // A path that is itself a whole address replaces the base entirely.
        QTest::newRow("whole address") << "https://s.example/api/v1/"
                                       << "https://other.example/x/"
                                       << "https://other.example/x/";
        QTest::newRow("dot segments") << "https://s.example/api/v1/"
                                      << "a/../b/./c/"
                                      << "https://s.example/api/v1/b/c/";
        QTest::newRow("query in path") << "http://h:8/api/v1/"
                                       << "x/?a=1"
                                       << "http://h:8/api/v1/x/?a=1&page=2";
    }
    void joinAddress() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The row is recognised by its name, so renaming it would drop page=2 and fail the
        // comparison. The parameter is joined with "&" because the path already carries a query.
        const QueryParams query = QTest::currentDataTag() == QLatin1String("query in path")
                                      ? QueryParams{{"page", "2"}}
                                      : QueryParams{};
        QCOMPARE(HttpClient::joinAddress(base, path, query).toString(QUrl::FullyEncoded), expected);
    }
};

QTEST_GUILESS_MAIN(ApiAddressTest)
#include "tst_ApiAddress.moc"
