/*
 * These tests cover the feed side of updating: choosing a release from the XML, checking on a
 * timer, and the service that sets the updater going. The feed is built from small text helpers
 * and served by a fake backend, so real requests run inside the test. A check fetches the feed,
 * picks the newest release above the running version, emits updateFound if there is something to
 * announce, and then emits checkFinished. The checks run asynchronously, so the tests wait for
 * signals before they count anything.
 */
#include "core/updater/AutoUpdaterWrapperImpl.h"
#include "core/updater/DesktopUpdaterService.h"
#include "core/updater/UpdateLinks.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The upd prefix is declared on the root element. The items use it for their version, and without
// the declaration the XML would not be well formed.
QByteArray feed(const QByteArray& items) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:upd="http://updates.example.test/xml-namespaces/feed">
  <channel><title>Releases</title>)" +
           items + "</channel></rss>";
}

// The version is given as an attribute of the enclosure, one of the two places where the feed
// reader looks; the other is tested with its own hand-written item.
QByteArray item(const QByteArray& version, const QByteArray& url = "https://host.test/setup.exe") {
    return "<item><title>Release " + version +
           "</title><link>https://host.test/notes</link>"
           "<enclosure url=\"" +
           url + "\" upd:version=\"" + version +
           "\" length=\"10\" type=\"application/octet-stream\"/></item>";
}

// Records what the updater service asks of the updater.
struct RecordingUpdater final : AutoUpdaterWrapper {
    // All calls go into a single list, so a test can check their order as well as their arguments.
    QStringList calls;
    void setFeedURL(const QString& address) override { calls << "feed " + address; }
    void setScheduledCheckInterval(int seconds) override { calls << "interval " + QString::number(seconds); }
    void checkForUpdates(bool inBackground) override {
        calls << (inBackground ? "check background" : "check");
    }
};

} // namespace

// The signal spy stores the release of updateFound as a QVariant, and value<FeedRelease>() reads
// it back out.
Q_DECLARE_METATYPE(FeedRelease)

class TestAutoUpdater : public QObject {
    Q_OBJECT

private slots:
    void newestRelease_data();
    void newestRelease();
    void versionElementsAndDisplayVersion();
    void scheduleFollowsInterval();
    void backgroundCheckAnnouncesOncePerVersion();
    void failedFetchAnnouncesNothing();
    void initializeUpdaterStartsOneBackgroundCheck();
};

// Every row is read against a running version of 1.2.3. Feeds with nothing newer and feeds that
// cannot be read give the same result: no release.
void TestAutoUpdater::newestRelease_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("version"); // empty: none
    QTest::newRow("one newer") << feed(item("1.3.0")) << "1.3.0";
    // The highest version stands in the middle, so taking the first or the last item would fail.
    QTest::newRow("newest of several, any order")
        << feed(item("1.2.4") + item("1.4.0") + item("1.3.9")) << "1.4.0";
    QTest::newRow("only older or equal") << feed(item("1.2.3") + item("1.1.0")) << "";
    QTest::newRow("pre-release of running") << feed(item("1.2.3-rc1")) << "";
    QTest::newRow("no version") << feed("<item><title>x</title><enclosure url=\"https://h/x\"/></item>")
                                << "";
    QTest::newRow("empty channel") << feed("") << "";
    QTest::newRow("broken xml") << QByteArray("<rss><channel><item>") << "";
    QTest::newRow("not xml") << QByteArray("{\"version\": \"9.9.9\"}") << "";
}

void TestAutoUpdater::newestRelease() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, version);
    const auto release = UpdateFeed::newestReleaseAfter(xml, QStringLiteral("1.2.3"));
    QCOMPARE(release ? release->version : QString(), version);
}

// Here the versions are child elements of the item. The display version 1.5.0 is used in place of
// the 2031 beside it, which compared as a version would be far above any release.
void TestAutoUpdater::versionElementsAndDisplayVersion() {
    const QByteArray xml = feed(R"(<item><title>Spring release</title><link>https://host.test/spring</link>
        <upd:version>2031</upd:version><upd:shortVersionString>1.5.0</upd:shortVersionString>
        <enclosure url="https://host.test/spring.exe"/></item>)");
    const auto release = UpdateFeed::newestReleaseAfter(xml, QStringLiteral("1.2.3"));
    QVERIFY(release);
    // The extra parentheses keep the commas inside the braces from being read as separate
    // arguments of the macro.
    QCOMPARE(*release, (FeedRelease{"1.5.0", "Spring release", QUrl("https://host.test/spring.exe"),
                                    QUrl("https://host.test/spring")}));
}

// The interval is given in seconds and kept in milliseconds, so 7200 becomes 7,200,000. Zero is
// both the initial state and the way to switch the schedule off.
void TestAutoUpdater::scheduleFollowsInterval() {
    AutoUpdaterWrapperImpl updater;
    QCOMPARE(updater.scheduledCheckPeriod(), std::chrono::milliseconds(0));
    updater.setScheduledCheckInterval(7200);
    QCOMPARE(updater.scheduledCheckPeriod(), std::chrono::milliseconds(7200 * 1000));
    updater.setScheduledCheckInterval(0);
    QCOMPARE(updater.scheduledCheckPeriod(), std::chrono::milliseconds(0));
}

void TestAutoUpdater::backgroundCheckAnnouncesOncePerVersion() {
    FakeBackend backend;
    backend.on("GET", "/api/v1/desktop/appcast.xml",
               FakeResponse{200, feed(item("1.3.0")), "application/rss+xml"});
    AutoUpdaterWrapperImpl updater;
    QSignalSpy found(&updater, &AutoUpdaterWrapperImpl::updateFound);
    QSignalSpy finished(&updater, &AutoUpdaterWrapperImpl::checkFinished);
    updater.setFeedURL(backend.url("/api/v1/desktop/appcast.xml"));

    // The timer drives the checks; a short period stands in for the real one.
    updater.setScheduledCheckPeriod(std::chrono::milliseconds(20));
    QVERIFY(finished.wait(kLoadedMachineWaitMs));
    // At least two checks must have ended, or the single announcement expected below would prove
    // nothing about repetition.
    QTRY_VERIFY(finished.size() >= 2);
    // The timer is stopped first and a check already under way is then allowed to end. In the
    // other order, a new check could start after the wait and disturb the counts.
    updater.setScheduledCheckPeriod(std::chrono::milliseconds(0));
    QTRY_VERIFY(!updater.isChecking());
    // Several checks saw 1.3.0, but only the first one announced it.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().first().value<FeedRelease>().version, QStringLiteral("1.3.0"));

    // A newer release is announced in turn; a check the user asked for announces again.
    backend.on("GET", "/api/v1/desktop/appcast.xml",
               FakeResponse{200, feed(item("1.3.1")), "application/rss+xml"});
    updater.checkForUpdates(true);
    QTRY_COMPARE(found.size(), 2);
    // The background check must be over before the next one is started, so that the third
    // announcement can come only from the user's check.
    QTRY_VERIFY(!updater.isChecking());
    // Version 1.3.1 was announced a moment ago, and a background check would now stay silent. A
    // user who asks expects an answer, so this one announces it again.
    updater.checkForUpdates(false);
    QTRY_COMPARE(found.size(), 3);
    QCOMPARE(found.last().first().value<FeedRelease>().version, QStringLiteral("1.3.1"));
    // Nothing but reads of the feed went out.
    for (const RecordedRequest& request : backend.requests())
        QCOMPARE(request.path, QStringLiteral("/api/v1/desktop/appcast.xml"));
}

// Both a 503 and a path with no route end in checkFinished without an announcement. The signal
// comes on failure too, so whoever waits for a check is not left hanging.
void TestAutoUpdater::failedFetchAnnouncesNothing() {
    FakeBackend backend;
    backend.on("GET", "/feed.xml", FakeResponse{503, "down", "text/plain"});
    AutoUpdaterWrapperImpl updater;
    QSignalSpy found(&updater, &AutoUpdaterWrapperImpl::updateFound);
    QSignalSpy finished(&updater, &AutoUpdaterWrapperImpl::checkFinished);
    updater.setFeedURL(backend.url("/feed.xml"));
    updater.checkForUpdates(true);
    QVERIFY(finished.wait(kLoadedMachineWaitMs));
    updater.setFeedURL(backend.url("/missing.xml"));
    updater.checkForUpdates(true);
    // QSignalSpy::wait needs a new emission after the call, so the signal of the first check
    // cannot satisfy this second wait.
    QVERIFY(finished.wait(kLoadedMachineWaitMs));
    QCOMPARE(found.size(), 0);
}

void TestAutoUpdater::initializeUpdaterStartsOneBackgroundCheck() {
    auto recording = std::make_unique<RecordingUpdater>();
    // The raw pointer is taken before ownership moves to the service. It stays usable only while
    // the service, declared after it, is alive.
    RecordingUpdater* updater = recording.get();
    DesktopUpdaterService service(std::move(recording));
    awaitTask(service.initializeUpdater());
    // The order counts: the feed address has to be set before the check that reads it.
    QCOMPARE(updater->calls,
             (QStringList{"feed " + UpdateLinks::feed(), "interval 7200", "check background"}));
    QVERIFY(UpdateLinks::feed().startsWith(QLatin1String("https://")));
    QVERIFY(UpdateLinks::feed().endsWith(QLatin1String("/api/v1/desktop/appcast.xml")));
}

QTEST_GUILESS_MAIN(TestAutoUpdater)
#include "tst_AutoUpdater.moc"
