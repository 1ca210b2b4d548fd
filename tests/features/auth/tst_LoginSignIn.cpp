/*
 * Types credentials into a real login page and follows them through the state machine, repository
 * and client to a fake backend, then checks the route, the error shown and the request sent. The
 * objects in between are registered as lazy singletons in the service locator, so they come into
 * being when the page or a test first asks for them. They use parts of the fixture, which
 * therefore has to be created before them and destroyed after them.
 */
#include "app/router/AppRoutes.h"
#include "core/cache/ScopedReadCacheImpl.h"
#include "core/di/ServiceLocator.h"
#include "features/auth/AuthTestFixture.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/presentation/LoginPage.h"
#include "features/auth/services/BiometricAuthService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Sign-in from the page through the real state machine, repository and client, against the fake
// backend.
class LoginSignInTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthFixture> m_fixture;

private Q_SLOTS:
    // The factories capture a bare pointer to the fixture and run later, at the first lookup, so
    // the fixture has to exist for as long as they are registered. Resetting the locator first
    // removes registrations left from earlier. The route is set to "/auth" so that each row starts
    // from the sign-in page.
    void init() {
        m_fixture = std::make_unique<AuthFixture>();
        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        AuthFixture* f = m_fixture.get();
        locator.registerLazySingleton<ScopedReadCacheImpl>(
            [] { return std::make_unique<ScopedReadCacheImpl>(); });
        locator.registerLazySingleton<BiometricAuthService>(
            [f] { return std::make_unique<BiometricAuthService>(f->storage); });
        locator.registerLazySingleton<AuthBloc>([f] {
            return std::make_unique<AuthBloc>(*f->repository, sl<ScopedReadCacheImpl>(),
                                              sl<BiometricAuthService>());
        });
        appRouter().go("/auth");
    }
    // The order matters: the singletons refer to the fixture's storage and repository, so they are
    // dropped before the fixture goes.
    void cleanup() {
        ServiceLocator::instance().reset();
        m_fixture.reset();
    }

    // A rejected sign-in shows the backend's "detail" text word for word. The unreachable row has
    // a valid answer prepared, so its failure can come only from being offline.
    void signIn_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("error"); // empty: no error box
        QTest::newRow("success") << true << 200 << signInAnswer() << "/"
                                 << "";
        QTest::newRow("wrong password")
            << true << 401 << QByteArray(R"({"detail":"Invalid username or password."})") << "/auth"
            << "Invalid username or password.";
        // There is no offline PIN to ask for.
        QTest::newRow("unreachable") << false << 200 << signInAnswer() << "/auth"
                                     << "No internet connection.";
    }
    // The page is a local object and is gone before cleanup() resets the singletons it works with.
    void signIn() {
        QFETCH(bool, online);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, location);
        QFETCH(QString, error);
        m_fixture->setOnline(online);
        m_fixture->backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(status, answer));

        LoginPage page;
        page.show();
        QTest::keyClicks(page.usernameField(), "  asha  ");
        QTest::keyClicks(page.passwordField(), "pw");
        QTest::keyClick(page.passwordField(), Qt::Key_Return);
        // Both states have to be ruled out. Just after the key press the state may still be
        // AuthInitial, and waiting only for the end of AuthLoading could stop there, before the
        // attempt has begun.
        QTRY_VERIFY_WITH_TIMEOUT(!std::holds_alternative<AuthLoading>(sl<AuthBloc>().state()) &&
                                     !std::holds_alternative<AuthInitial>(sl<AuthBloc>().state()),
                                 kLoadedMachineWaitMs);
        QCOMPARE(appRouter().location().path, location);
        QVERIFY(page.signInButton()->isEnabled());
        QCOMPARE(page.errorMessage().value_or(QString()), error);
        // Offline rows make no claim about requests. Online there must be exactly one, and the
        // quotes in the search text prove the trimming: "  asha  " was typed, and a body with the
        // spaces kept would not contain "asha" enclosed directly in quotes.
        if (online) {
            const QList<RecordedRequest> sent = m_fixture->backend.requestsTo("POST", "/api/v1/auth/login/");
            QCOMPARE(sent.size(), 1);
            QVERIFY(sent.first().body.contains("\"asha\""));
        }
    }

    // The page only has to exist here. The status check is sent to the state machine by the test,
    // with a stored session and a backend that confirms the user, and the route must then leave
    // the "/auth" set in init().
    void authenticatedFromStartUpGoesHomeWithoutInput() {
        m_fixture->setOnline(true);
        m_fixture->signedInWith(cachedProfile());
        m_fixture->backend.on("GET", "/api/v1/auth/me/",
                              FakeResponse::json(200, R"({"id":"u1","username":"asha"})"));
        LoginPage page;
        sl<AuthBloc>().add(CheckAuthStatusRequested{});
        QTRY_COMPARE_WITH_TIMEOUT(appRouter().location().path, QStringLiteral("/"), kLoadedMachineWaitMs);
    }
};

QTEST_MAIN(LoginSignInTest)
#include "tst_LoginSignIn.moc"
