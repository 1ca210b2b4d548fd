#include "app/router/AppRoutes.h"
#include "core/cache/ScopedReadCacheImpl.h"
#include "core/di/ServiceLocator.h"
#include "core/errors/AppException.h"
#include "core/network/ApiConstants.h"
#include "features/auth/AuthTestFixture.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/presentation/LoginPage.h"
#include "features/auth/services/BiometricAuthService.h"
#include "support/FakeKeyring.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A start while the desktop's keyring is locked, through the real secure store (its key kept in a
// keyring double), state machine, repository and client, against the fake backend.
class LoginLockedKeyringTest : public QObject {
    Q_OBJECT

    TestAppDir m_dir;
    FakeBackend m_backend;
    FakeKeyring m_keyring;

    QStringList filesOnDisk() const { return QDir(m_dir.path()).entryList(QDir::Files); }

private Q_SLOTS:
    void init() {
        m_backend.on("GET", "/api/v1/health/", FakeResponse::json(200, R"({"status":"ok"})"));
        m_backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(200, signInAnswer()));
        {
            // An earlier run chose this school's server; its key went into the keyring.
            FileSecureKeyValueStore earlier(m_dir.path(), m_keyring);
            SecureStorageService storage(earlier);
            awaitTask(storage.saveServerUrl(m_backend.url("/api/v1")));
        }
        m_keyring.locked = true;

        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        const QString folder = m_dir.path();
        FakeKeyring* keyring = &m_keyring;
        locator.registerLazySingleton<SecureKeyValueStore>(
            [folder, keyring] { return std::make_unique<FileSecureKeyValueStore>(folder, *keyring); });
        locator.registerLazySingleton<SecureStorageService>(
            [] { return std::make_unique<SecureStorageService>(sl<SecureKeyValueStore>()); });
        locator.registerLazySingleton<DioClient>(
            [] { return std::make_unique<DioClient>(sl<SecureStorageService>()); });
        locator.registerLazySingleton<LinkMonitor>([] { return std::make_unique<ConnectedLinkMonitor>(); });
        locator.registerLazySingleton<NetworkInfoImpl>(
            [] { return std::make_unique<NetworkInfoImpl>(sl<LinkMonitor>()); });
        locator.registerLazySingleton<AuthRepositoryImpl>([] {
            return std::make_unique<AuthRepositoryImpl>(sl<DioClient>(), sl<SecureStorageService>(),
                                                        sl<NetworkInfoImpl>());
        });
        locator.registerLazySingleton<ScopedReadCacheImpl>(
            [] { return std::make_unique<ScopedReadCacheImpl>(); });
        locator.registerLazySingleton<BiometricAuthService>(
            [] { return std::make_unique<BiometricAuthService>(sl<SecureStorageService>()); });
        locator.registerLazySingleton<AuthBloc>([] {
            return std::make_unique<AuthBloc>(sl<AuthRepositoryImpl>(), sl<ScopedReadCacheImpl>(),
                                              sl<BiometricAuthService>());
        });
        // This start knows only the default server until it reads the stored one.
        sl<DioClient>().updateBaseUrl(ApiConstants::cloudApiRoot());
        appRouter().go("/auth");
    }
    void cleanup() { ServiceLocator::instance().reset(); }

    // The start says why nothing can be read, names no server it does not know and moves nothing;
    // once the keyring is unlocked the sign-in reaches the stored server, without a restart.
    void lockedKeyringIsExplainedAndSignInWorksOnceUnlocked() {
        const QStringList files = filesOnDisk();
        LoginPage page;
        page.show();
        sl<AuthBloc>().add(CheckAuthStatusRequested{});
        QTRY_VERIFY(std::holds_alternative<AuthUnauthenticated>(sl<AuthBloc>().state()));

        const QString shown = page.findChild<QLabel*>(QStringLiteral("loginErrorText"))->text();
        QVERIFY2(shown.contains(QStringLiteral("keyring is locked")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Unlock")), qPrintable(shown));
        QVERIFY(page.keyringNotice().has_value());
        QVERIFY2(!page.serverChip()
                      ->findChild<QLabel*>(QStringLiteral("serverChipText"))
                      ->toolTip()
                      .contains(QStringLiteral("Cloud Primary")),
                 "the chip names a server the page does not know");

        // Still locked: the sign-in goes nowhere and the page says why again.
        QTest::keyClicks(page.usernameField(), "asha");
        QTest::keyClicks(page.passwordField(), "pw");
        QTest::mouseClick(page.signInButton(), Qt::LeftButton);
        QVERIFY(page.keyringNotice().has_value());
        QCOMPARE(m_backend.requestsTo("POST", "/api/v1/auth/login/").size(), 0);
        QCOMPARE(filesOnDisk(), files);

        m_keyring.locked = false;
        QTest::mouseClick(page.signInButton(), Qt::LeftButton);
        QCOMPARE(page.currentServerUrl(), m_backend.url("/api/v1"));
        QTRY_COMPARE_WITH_TIMEOUT(appRouter().location().path, QStringLiteral("/"), kLoadedMachineWaitMs);
        QCOMPARE(m_backend.requestsTo("POST", "/api/v1/auth/login/").size(), 1);
        QVERIFY(!page.keyringNotice().has_value());
        QCOMPARE(awaitTask(sl<SecureStorageService>().getAccessToken()), QStringLiteral("A1"));
    }

    // A keyring that locks while the page is open: the sign-in's failure names the keyring, never
    // "an unexpected error".
    void signInWhileTheKeyringIsLockedSaysSo() {
        FileSecureKeyValueStore store(m_dir.path(), m_keyring);
        SecureStorageService storage(store);
        DioClient client(storage);
        client.updateBaseUrl(m_backend.url("/api/v1"));
        ConnectedLinkMonitor links;
        NetworkInfoImpl network(links);
        AuthRepositoryImpl repository(client, storage, network);
        try {
            awaitTask(repository.login(QStringLiteral("asha"), QStringLiteral("pw")));
            QFAIL("a sign-in that could not be kept read as a success");
        } catch (const AuthException& error) {
            QVERIFY2(error.detail().contains(QStringLiteral("keyring is locked")),
                     qPrintable(error.detail()));
        }
    }
};

QTEST_MAIN(LoginLockedKeyringTest)
#include "tst_LoginLockedKeyring.moc"
