#include "core/network/ApiConstants.h"
#include "core/network/NetworkInfoImpl.h"
#include "core/platform/LinkMonitor.h"
#include "support/AwaitTask.h"
#include "support/EventTurns.h"
#include "support/FakeBackend.h"
#include "support/LaterRequest.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

char* toString(NetworkStatus status) {
    return qstrdup(qPrintable(networkStatusName(status)));
}

namespace {

class FakeLinkMonitor final : public LinkMonitor {
public:
    QList<LinkKind> links{LinkKind::wifi};
    QList<LinkKind> currentLinks() const override { return links; }
    // Emits even when nothing changed, so the status's own change check is what is tested.
    void report(QList<LinkKind> now) {
        links = std::move(now);
        emit linksChanged(links);
    }
};

NetworkInfoImpl::Periods quick(std::chrono::milliseconds heartbeat = 1h) {
    return {60ms, heartbeat, {300ms, 300ms, 300ms, 600ms}};
}

// Periods whose probe waits long enough for any answer a loaded machine is slow to take in.
NetworkInfoImpl::Periods patient() {
    return {60ms, 1h, {10s, 10s, 10s, 20s}};
}

QList<NetworkStatus> statusesOf(const QSignalSpy& spy) {
    QList<NetworkStatus> statuses;
    for (const QList<QVariant>& args : spy)
        statuses.append(args.at(0).value<NetworkStatus>());
    return statuses;
}

} // namespace

class NetworkInfoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ApiConstants::resetToDefaults(); }

    // A request that got no answer makes the status limited at once, whatever the last probe said;
    // a probe soon after finds the server again. A request answered with success makes it online at
    // once, without waiting for the next probe.
    void theApplicationsRequestsTellTheStatusAtOnce() {
        FakeBackend backend;
        backend.on("GET", "/api/v1/health/", FakeResponse::json(200, "{}"));
        ApiConstants::setBaseUrl(backend.url("/api/v1"));
        FakeLinkMonitor links;
        NetworkInfoImpl info(links, quick());
        QVERIFY(awaitTask(info.checkServerReachability()));
        QSignalSpy changes(&info, &NetworkInfo::statusChanged);
        info.reportUnanswered();
        QCOMPARE(info.status(), NetworkStatus::connectionLimited);
        QTRY_COMPARE(info.status(), NetworkStatus::online);
        QCOMPARE(statusesOf(changes),
                 (QList<NetworkStatus>{NetworkStatus::connectionLimited, NetworkStatus::online}));

        backend.on("GET", "/api/v1/health/", FakeResponse::json(503, "{}"));
        QVERIFY(!awaitTask(info.checkServerReachability()));
        QCOMPARE(info.status(), NetworkStatus::serviceUnavailable);
        info.reportAnswered();
        QCOMPARE(info.status(), NetworkStatus::online);

        links.links.clear();
        info.reportUnanswered();
        QCOMPARE(info.status(), NetworkStatus::offline);
    }

    void probeOutcomeSetsTheStatus_data() {
        QTest::addColumn<int>("apiStatus");
        QTest::addColumn<int>("rootStatus");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<NetworkStatus>("expected");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("200") << 200 << 0 << false << NetworkStatus::online << true;
        QTest::newRow("204") << 204 << 0 << false << NetworkStatus::connectionLimited << false;
        QTest::newRow("401") << 401 << 0 << false << NetworkStatus::sessionExpired << false;
        QTest::newRow("403") << 403 << 0 << false << NetworkStatus::connectionLimited << false;
        QTest::newRow("429") << 429 << 0 << false << NetworkStatus::online << true;
        QTest::newRow("500") << 500 << 0 << false << NetworkStatus::serviceUnavailable << false;
        QTest::newRow("503") << 503 << 0 << false << NetworkStatus::serviceUnavailable << false;
        QTest::newRow("404, root 200") << 404 << 200 << false << NetworkStatus::online << true;
        QTest::newRow("404, root 404") << 404 << 404 << false << NetworkStatus::connectionLimited << false;
        QTest::newRow("404, root 503") << 404 << 503 << false << NetworkStatus::serviceUnavailable << false;
        QTest::newRow("time-out") << 200 << 0 << true << NetworkStatus::connectionLimited << false;
    }
    void probeOutcomeSetsTheStatus() {
        QFETCH(int, apiStatus);
        QFETCH(int, rootStatus);
        QFETCH(bool, slow);
        QFETCH(NetworkStatus, expected);
        QFETCH(bool, reachable);
        FakeBackend backend;
        backend.on("GET", "/api/v1/health/", FakeResponse::json(apiStatus, "{}"));
        // A slow server holds its answer until the probe has given up, however busy the machine.
        if (slow)
            backend.hold([](const RecordedRequest& request) { return request.path == "/api/v1/health/"; });
        if (rootStatus)
            backend.on("GET", "/health/", FakeResponse::json(rootStatus, "{}"));
        ApiConstants::setBaseUrl(backend.url("/api/v1"));
        FakeLinkMonitor links;
        NetworkInfoImpl info(links, slow ? quick() : patient());

        QCOMPARE(awaitTask(info.checkServerReachability()), reachable);
        QCOMPARE(info.status(), expected);
        QCOMPARE(backend.count("GET", "/health/"), apiStatus == 404 ? 1 : 0);
        // A probe that gave up may have done so before its request reached a loaded server.
        const QList<RecordedRequest> probes = backend.requests();
        QVERIFY(slow || !probes.isEmpty());
        for (const RecordedRequest& probe : probes) {
            QVERIFY(!probe.headers.contains("authorization"));
            QVERIFY(!probe.headers.contains("x-client-type"));
        }
    }

    // A health answer trickled a byte at a time never lets the receive time run out; the probe's
    // deadline ends it all the same.
    void trickledProbeMeetsItsDeadline() {
        FakeBackend backend;
        FakeResponse trickled = FakeResponse::json(200, R"({"status": "ok", "version": "1.2.3"})");
        trickled.trickle(100ms);
        backend.on("GET", "/api/v1/health/", trickled);
        ApiConstants::setBaseUrl(backend.url("/api/v1"));
        FakeLinkMonitor links;
        NetworkInfoImpl info(links, quick());
        // Without the deadline the whole answer would arrive after about 4 s and count as online.
        QCOMPARE(awaitTask(info.checkServerReachability()), false);
        QCOMPARE(info.status(), NetworkStatus::connectionLimited);
    }

    void withoutALinkNothingIsSent() {
        FakeBackend backend;
        ApiConstants::setBaseUrl(backend.url("/api/v1"));
        FakeLinkMonitor links;
        links.links = {LinkKind::none};
        NetworkInfoImpl info(links, quick());
        QSignalSpy spy(&info, &NetworkInfo::statusChanged);
        QCOMPARE(awaitTask(info.isConnected()), false);
        QCOMPARE(awaitTask(info.checkServerReachability()), false);
        QCOMPARE(info.status(), NetworkStatus::offline);
        QCOMPARE(statusesOf(spy), QList<NetworkStatus>{NetworkStatus::offline});
        QCOMPARE(backend.requests().size(), 0);
    }

    void linkEventsSettleIntoOneProbe() {
        FakeBackend backend;
        backend.on("GET", "/api/v1/health/", FakeResponse::json(200, "{}"));
        ApiConstants::setBaseUrl(backend.url("/api/v1"));
        FakeLinkMonitor links;
        NetworkInfoImpl info(links, quick());
        QSignalSpy spy(&info, &NetworkInfo::statusChanged);

        links.report({LinkKind::none});
        links.report({LinkKind::none});
        QCOMPARE(statusesOf(spy), QList<NetworkStatus>{NetworkStatus::offline});

        links.report({LinkKind::wifi});
        QCOMPARE(info.status(), NetworkStatus::checking); // at once, before any probe
        links.report({LinkKind::ethernet, LinkKind::wifi});
        QTRY_COMPARE(info.status(), NetworkStatus::online);
        HttpClient later({backend.url("/api/v1/"), {}, {}});
        QVERIFY(periodPassed(quick().settle));
        QCOMPARE(SentBeforeALaterRequest(backend, later).count("GET", "/api/v1/health/"), 1);
        QCOMPARE(statusesOf(spy), (QList<NetworkStatus>{NetworkStatus::offline, NetworkStatus::checking,
                                                        NetworkStatus::online}));

        // A link lost while a probe is pending cancels it.
        links.report({LinkKind::wifi});
        links.report({LinkKind::none});
        QVERIFY(periodPassed(quick().settle));
        QCOMPARE(info.status(), NetworkStatus::offline);
        QCOMPARE(SentBeforeALaterRequest(backend, later).count("GET", "/api/v1/health/"), 1);
    }

    void heartbeatProbesWhateverTheStatus() {
        FakeBackend backend;
        backend.on("GET", "/api/v1/health/", FakeResponse::json(503, "{}"));
        ApiConstants::setBaseUrl(backend.url("/api/v1"));
        FakeLinkMonitor links;
        NetworkInfoImpl info(links, quick(80ms));
        QCOMPARE(info.status(), NetworkStatus::checking); // no probe before the first tick
        QTRY_COMPARE(info.status(), NetworkStatus::serviceUnavailable);
        backend.on("GET", "/api/v1/health/", FakeResponse::json(200, "{}"));
        QTRY_COMPARE(info.status(), NetworkStatus::online);
        QVERIFY(backend.count("GET", "/api/v1/health/") >= 2);
    }
};

QTEST_GUILESS_MAIN(NetworkInfoTest)
#include "tst_NetworkInfo.moc"
