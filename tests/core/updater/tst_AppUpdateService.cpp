/*
 * These tests run the update check against a fake backend and the download launch against a
 * recording URL handler, so neither the internet nor a browser is involved. A check asks the
 * update endpoint first; when that fails or gives an unusable answer, the version from the health
 * endpoint decides instead. Every path ends in a filled-in result, never an error for the caller.
 * The rows assume that the running version is 1.2.3.
 */
#include "core/network/ApiConstants.h"
#include "core/platform/UrlOpener.h"
#include "core/updater/AppUpdateService.h"
#include "core/updater/UpdateLinks.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QTest>

namespace {

// The base is constructed before the member, so client already exists when the service is built on
// it.
struct UpdateFixture : BackendClient {
    AppUpdateService service{client};
};

} // namespace

class TestAppUpdateService : public QObject {
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void checkSendsVersionAndPlatform();
    void launchDownloadOpensOnlyHttps_data();
    void launchDownloadOpensOnlyHttps();
    // Qt Test runs this after each test function and each data row. The handler set in the launch
    // test captures a local list by reference, so it must not outlive that test.
    void cleanup() { UrlOpener::setHandler({}); }
};

// A healthStatus of 0 means that the health route is not registered at all. Rows that use it
// expect the first answer to settle the matter.
void TestAppUpdateService::check_data() {
    QTest::addColumn<int>("checkStatus");
    QTest::addColumn<QByteArray>("checkBody");
    QTest::addColumn<int>("healthStatus");
    QTest::addColumn<QByteArray>("healthBody");
    QTest::addColumn<bool>("hasUpdate");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("downloadUrl"); // empty: the downloads page

    // The health endpoint supplies only a version, so an offer based on it carries these fixed
    // notes and an installer link built from that version.
    const QStringList fixed = AppUpdateService::fallbackReleaseNotes();
    const QString installer = UpdateLinks::installer("1.3.0");
    // The notes array mixes a text with the number 2, which is expected as the text "2" and not
    // dropped.
    QTest::newRow("offered")
        << 200 << QByteArray(R"({"has_update": true, "latest_version": "1.3.0", "release_notes": ["A", 2],
                                              "download_url": "https://cdn.test/setup.exe", "is_mandatory": true,
                                              "release_name": "Spring"})")
        << 0 << QByteArray() << true << "1.3.0" << QStringList{"A", "2"} << "https://cdn.test/setup.exe";
    QTest::newRow("flag without version is no update")
        << 200 << QByteArray(R"({"has_update": true})") << 0 << QByteArray() << false << "1.1.0"
        << QStringList{} << "";
    // The server's flag alone is not enough: version 1.2.3 is the one already running, so nothing
    // is offered.
    QTest::newRow("flag for the running version")
        << 200 << QByteArray(R"({"has_update": true, "latest_version": "1.2.3"})") << 0 << QByteArray()
        << false << "1.2.3" << QStringList{} << "";
    // An empty 204 is a valid "nothing to offer". The health route is registered with 9.0.0 on
    // purpose: if it were asked, that version would show up in the result.
    QTest::newRow("no body: no update, no health check")
        << 204 << QByteArray() << 200 << QByteArray(R"({"version": "9.0.0"})") << false << "1.2.3"
        << QStringList{} << "";
    // The flag must be a JSON boolean. The text "yes" makes the whole answer unusable, and the
    // decision passes to the health endpoint.
    QTest::newRow("flag of the wrong kind uses health")
        << 200 << QByteArray(R"({"has_update": "yes"})") << 200 << QByteArray(R"({"version": "1.3.0"})")
        << true << "1.3.0" << fixed << installer;
    QTest::newRow("missing endpoint uses health")
        << 404 << QByteArray("{}") << 200 << QByteArray(R"({"version": "1.3.0"})") << true << "1.3.0" << fixed
        << installer;
    // No update is offered, yet the notes and the installer link are still filled in for the
    // version the health endpoint named.
    QTest::newRow("health on the running version")
        << 404 << QByteArray("{}") << 200 << QByteArray(R"({"version": "1.2.3"})") << false << "1.2.3"
        << fixed << UpdateLinks::installer("1.2.3");
    // The health version becomes part of the installer address, so one that contains a path is
    // discarded and the result falls back to the running version.
    QTest::newRow("health version with a path is ignored")
        << 404 << QByteArray("{}") << 200 << QByteArray(R"({"version": "1.3.0/../../evil"})") << false
        << "1.2.3" << QStringList{} << "";
    QTest::newRow("health without version")
        << 500 << QByteArray("{}") << 200 << QByteArray(R"({"status": "ok"})") << false << "1.2.3"
        << QStringList{} << "";
    QTest::newRow("health failing too")
        << 500 << QByteArray("{}") << 503 << QByteArray("{}") << false << "1.2.3" << QStringList{} << "";
    // A version is a text: a number makes the answer unusable, never an offer of "v999".
    QTest::newRow("numeric latest version uses health")
        << 200 << QByteArray(R"({"has_update": true, "latest_version": 999})") << 200
        << QByteArray(R"({"status": "ok"})") << false << "1.2.3" << QStringList{} << "";
    QTest::newRow("numeric health version")
        << 404 << QByteArray("{}") << 200 << QByteArray(R"({"version": 999})") << false << "1.2.3"
        << QStringList{} << "";
    // The body is well-formed JSON but nested far too deep for a parser that recurses without a
    // limit. It has to be refused like any unusable answer, without exhausting the stack, so that
    // the health version is used.
    QTest::newRow("update check nested 100000 deep")
        << 200 << QByteArray(100000, '[') + QByteArray(100000, ']') << 200
        << QByteArray(R"({"version": "1.3.0"})") << true << "1.3.0" << fixed << installer;
}

void TestAppUpdateService::check() {
    QFETCH(int, checkStatus);
    QFETCH(QByteArray, checkBody);
    QFETCH(int, healthStatus);
    QFETCH(QByteArray, healthBody);
    UpdateFixture f;
    f.backend.on("GET", "/api/v1/desktop/update-check/", FakeResponse::json(checkStatus, checkBody));
    if (healthStatus)
        f.backend.on("GET", "/api/v1/health/", FakeResponse::json(healthStatus, healthBody));

    const AppUpdateInfo info = awaitTask(f.service.checkForUpdate());
    QTEST(info.hasUpdate, "hasUpdate");
    QTEST(info.latestVersion, "latest");
    QTEST(info.releaseNotes, "notes");
    QFETCH(QString, downloadUrl);
    // An empty expectation stands for the downloads page, so the caller has an address to open
    // even when there is no direct link.
    QCOMPARE(info.downloadUrl, downloadUrl.isEmpty() ? UpdateLinks::downloadsPage() : downloadUrl);
    QCOMPARE(info.currentVersion, QStringLiteral("1.2.3"));
}

void TestAppUpdateService::checkSendsVersionAndPlatform() {
    UpdateFixture f;
    f.backend.on("GET", "/api/v1/desktop/update-check/", FakeResponse::json(200, R"({"has_update": false})"));
    awaitTask(f.service.checkForUpdate());
    const RecordedRequest request = f.backend.requests().constFirst();
    QCOMPARE(request.queryValue("current_version"), QStringLiteral("1.2.3"));
    QCOMPARE(request.queryValue("platform"), QStringLiteral("desktop_windows"));
    // The slash after the host is part of the comparison; without it, a longer host name with the
    // same beginning would pass too.
    QVERIFY(UpdateLinks::feed().startsWith(QStringLiteral("https://") + ApiConstants::cloudHost() + "/"));
}

// Only https with a host and without user info is opened. The address is judged by its parts, so
// odd characters later in the path do not matter.
void TestAppUpdateService::launchDownloadOpensOnlyHttps_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://cdn.test/setup v1.exe" << true;
    QTest::newRow("http") << "http://cdn.test/setup.exe" << false;
    QTest::newRow("file") << "file:///usr/bin/xterm" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("no host") << "https:///setup.exe" << false;
    QTest::newRow("user info") << "https://evil@cdn.test/setup.exe" << false;
    QTest::newRow("shell text") << "https://cdn.test/x.exe; rm -rf ~" << true; // one argument, never a shell
    QTest::newRow("empty") << "" << false;
}

void TestAppUpdateService::launchDownloadOpensOnlyHttps() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QList<QUrl> handed;
    // The handler takes the place of the system's opener: it notes the address and reports
    // success, so a true result from launchDownload means that the address got this far.
    UrlOpener::setHandler([&handed](const QUrl& url) {
        handed << url;
        return true;
    });
    UpdateFixture f;
    QCOMPARE(f.service.launchDownload(address), opened);
    // The count is checked besides the return value, because a refused address must never reach
    // the handler, whatever the method returns.
    QCOMPARE(handed.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(handed.constFirst().scheme(), QStringLiteral("https"));
}

QTEST_GUILESS_MAIN(TestAppUpdateService)
#include "tst_AppUpdateService.moc"
