#include "core/errors/AppException.h"
#include "core/security/DeviceSecurityService.h"
#include "core/updater/AppUpdateService.h"
#include "features/auth/AuthTestFixture.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "support/SyncFixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Every client of the backend that reads a JSON answer, over one fake backend and one store.
struct HostileFixture : SyncFixture {
    ConnectedLinkMonitor links;
    NetworkInfoImpl network{links};
    AuthRepositoryImpl auth{client, storage, network};
    AppUpdateService updates{client};
    QTemporaryDir wipeDir; // a wipe would shred files here, never the fixture's store
    int exitCode = -1;
    DeviceSecurityService device{client, storage, [this](int code) { exitCode = code; }, wipeDir.path()};
    PlatformTenantRepository tenants{client};
    NotificationsRemoteRepository notifications{client};
    BranchRemoteRepository branches{client};
};

} // namespace

// A server under someone else's control answers every endpoint family with the same bad answer.
// Each family ends in a clear failure or its documented fallback: no crash, no stored token, no
// saved profile replaced, no local rows written.
class HostileAnswersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<HostileFixture> m_f;

    void answerWith(const QString& method, const QString& path) {
        QFETCH(QByteArray, body);
        QFETCH(int, trickleMs);
        FakeResponse answer = FakeResponse::json(200, body);
        if (trickleMs > 0)
            answer.trickle(std::chrono::milliseconds(trickleMs));
        m_f->backend.on(method, path, answer);
    }

private Q_SLOTS:
    void initTestCase() { m_f = std::make_unique<HostileFixture>(); }
    void cleanupTestCase() { m_f.reset(); }

    void everyEndpointFamilyFailsCleanly_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("trickleMs");
        QTest::newRow("arrays nested 100000 deep") << QByteArray(100000, '[') + QByteArray(100000, ']') << 0;
        QByteArray objects = QByteArray(R"({"a":)").repeated(100000) + "1" + QByteArray(100000, '}');
        QTest::newRow("objects nested 100000 deep") << objects << 0;
        QTest::newRow("larger than the size limit")
            << QByteArray("\"") + QByteArray(WireLimits::maxJsonBytes, 'a') + QByteArray("\"") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
        QTest::newRow("number") << QByteArray("999") << 0;
        QTest::newRow("string") << QByteArray(R"("results")") << 0;
        QTest::newRow("array of numbers") << QByteArray("[1, 2, 3]") << 0;
        QTest::newRow("trickled a byte at a time")
            << QByteArray(R"({"id": 1, "access": "A", "refresh": "R", "results": []})") << 100;
    }
    void everyEndpointFamilyFailsCleanly() {
        HostileFixture& f = *m_f;
        f.reset();
        f.client.setTimeouts({2s, 2s, 2s, 700ms});
        f.backend.on("GET", "/api/v1/health/", FakeResponse::json(200, R"({"status": "ok"})"));
        answerWith("POST", "/api/v1/auth/login/");
        answerWith("GET", "/api/v1/auth/me/");
        answerWith("GET", "/api/v1/desktop/update-check/");
        answerWith("GET", "/api/v1/desktop/device-status/");
        answerWith("GET", "/api/v1/subscriptions/platform/tenants/");
        answerWith("GET", "/api/v1/notifications/");
        answerWith("GET", "/api/v1/students/");
        for (const QString& path : BranchRemoteRepository::sourcePaths())
            answerWith("GET", QStringLiteral("/api/v1") + path);

        // Sign-in: refused, nothing stored.
        awaitTask(f.storage.clearAuthTokens());
        const std::optional<QString> profileBefore = awaitTask(f.storage.getOfflineProfile());
        bool refused = false;
        try {
            awaitTask(f.auth.login(QStringLiteral("asha"), QStringLiteral("pw")));
        } catch (const AppException&) {
            refused = true;
        }
        QVERIFY(refused);
        QVERIFY(!awaitTask(f.storage.getAccessToken()));
        QVERIFY(!awaitTask(f.storage.getRefreshToken()));
        QCOMPARE(awaitTask(f.storage.getOfflineProfile()), profileBefore);

        // Session restore: the cached profile stays as it was and is what comes back.
        awaitTask(
            f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), QStringLiteral("s1")));
        awaitTask(f.storage.saveOfflineCredentials(QStringLiteral("hash"), cachedProfile(),
                                                   QStringLiteral("asha")));
        const std::optional<AuthSession> session = awaitTask(f.auth.getCurrentSession());
        QVERIFY(session);
        QCOMPARE(session->user.id, QStringLiteral("u1"));
        QCOMPARE(awaitTask(f.storage.getOfflineProfile()), std::optional<QString>(cachedProfile()));

        // Update check: nothing offered.
        QVERIFY(!awaitTask(f.updates.checkForUpdate()).hasUpdate);

        // Device check: never taken for a revocation.
        QVERIFY(awaitTask(f.device.checkDeviceStatus()) != DeviceStatus::revoked);
        QCOMPARE(f.exitCode, -1);
        QVERIFY(awaitTask(f.storage.getAccessToken()));

        // Lists: nothing shown as data (a failed read or no rows).
        const auto showsNothing = [](auto task) {
            try {
                return awaitTask(std::move(task)).isEmpty();
            } catch (const std::exception&) {
                return true;
            }
        };
        QVERIFY(showsNothing(f.tenants.fetchPlatformTenants()));
        QVERIFY(showsNothing(f.notifications.fetchNotifications()));
        QVERIFY(showsNothing(f.branches.getBranches()));

        // Pull: nothing written.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 0);
        QVERIFY(awaitTask(f.database.getAllStudents()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(HostileAnswersTest)
#include "tst_HostileAnswers.moc"
