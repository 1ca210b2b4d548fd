// The application as main() puts it together (its registrations, start sequence, window, router,
// shell, header, sidebars and tray) against the fake backend, walked as a user would: the sessions
// come from the server's answers, read by the application itself.
#include "app/ServiceRegistrations.h"
#include "app/Startup.h"
#include "app/router/AppRoutes.h"
#include "app/widgets/header/HeaderStrip.h"
#include "app/widgets/header/SwitcherMenu.h"
#include "app/widgets/shell/DesktopShell.h"
#include "app/widgets/shell/SchoolErpSidebar.h"
#include "app/widgets/shell/SidebarWidgets.h"
#include "app/widgets/shell/SuperAdminSidebar.h"
#include "app/window/SystemTrayController.h"
#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/storage/SecureStorageService.h"
#include "core/window/WindowManager.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/presentation/LoginPage.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"
#include "support/FakeColorScheme.h"
#include "support/TestAppDir.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/widgets/SnackBar.h"
#include "ui/window/WidgetWindowManager.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// Generous: the sanitized build runs the same walk several times slower.

// A school as the server lists it: a numeric id, as servers send them.
struct School {
    int id;
    const char* name;
    const char* code;
};
const School kAspen{42, "Aspen School System", "ASP"};
const School kBirch{57, "Birch Academy", "BIR"};
const School kCedar{63, "Cedar High School", "CED"};

Json schoolJson(const School& school) {
    return {{"id", school.id}, {"name", school.name}, {"code", school.code}};
}

QString idOf(const School& school) {
    return QString::number(school.id);
}

// The server: sign-in, profile, refresh and sign-out, the reads the shell makes, and the platform's
// school list. Every GET of the shell's reads answers 401 to a refused access token.
struct Server {
    FakeBackend backend;
    std::atomic<int> signIns{0};
    QString refusedAccess; // set before the sign-in whose token the server stops taking
    std::mutex mutex;

    static Json userJson(const QString& email) {
        const bool root = email.startsWith(QLatin1String("root"));
        return {{"id", root ? 1 : 7},
                {"email", email.toStdString()},
                {"username", email.section(QLatin1Char('@'), 0, 0).toStdString()},
                {"first_name", root ? "Rafael" : "Asha"},
                {"last_name", root ? "Okafor" : "Rahman"},
                {"role", {{"code", root ? "super_admin" : "school_admin"}}},
                {"is_superuser", root},
                {"permissions", Json::array()},
                {"school", schoolJson(kAspen)}};
    }

    Server() {
        backend.on("GET", "/api/v1/health/", FakeResponse::json(200, R"({"status":"ok"})"));
        backend.on("POST", "/api/v1/auth/login/", [this](const RecordedRequest& request) {
            const Json body = Json::parse(request.body.toStdString());
            const QString email = QString::fromStdString(body.value("username_or_email", std::string()));
            const int n = ++signIns;
            const Json answer{
                {"tokens", {{"access", "A-" + std::to_string(n)}, {"refresh", "R-" + std::to_string(n)}}},
                {"user", userJson(email)}};
            return FakeResponse::json(200, QByteArray::fromStdString(answer.dump()));
        });
        // The remembered session is the super administrator's.
        backend.on("GET", "/api/v1/auth/me/", [](const RecordedRequest&) {
            return FakeResponse::json(200, QByteArray::fromStdString(userJson("root@vantora.test").dump()));
        });
        // Only the refused session's refresh is refused: a refresh of a later session (a late 401 of
        // the refused one's reads, handled after the next sign-in) renews that session's own token.
        backend.on("POST", "/api/v1/auth/refresh/", [this](const RecordedRequest& request) {
            const Json body = Json::parse(request.body.toStdString(), nullptr, false);
            const std::string refresh =
                body.is_object() ? body.value("refresh", std::string()) : std::string();
            const QString access = QStringLiteral("A-") + QString::fromStdString(refresh).section(u'-', 1);
            if (!refresh.starts_with("R-") || isRefused(access))
                return FakeResponse::json(
                    401, R"({"detail":"Token is invalid or expired","code":"token_not_valid"})");
            const Json answer{{"access", access.toStdString()}, {"refresh", refresh}};
            return FakeResponse::json(200, QByteArray::fromStdString(answer.dump()));
        });
        backend.on("POST", "/api/v1/auth/logout/",
                   FakeResponse::json(200, R"({"detail":"Successfully logged out."})"));
        const Json tenants{
            {"count", 3},
            {"results", Json::array({
                            {{"id", kAspen.id}, {"name", kAspen.name}, {"tenant_code", kAspen.code}},
                            {{"id", kBirch.id}, {"name", kBirch.name}, {"tenant_code", kBirch.code}},
                            {{"id", kCedar.id}, {"name", kCedar.name}, {"tenant_code", kCedar.code}},
                        })}};
        serve("/api/v1/subscriptions/platform/tenants/", tenants);
        serve("/api/v1/notifications/unread-count/", Json{{"unread_count", 2}});
        serve("/api/v1/tenants/branches/",
              Json::array({{{"id", 5}, {"name", "North Campus"}, {"code", "N"}}}));
        serve("/api/v1/reports/dashboard/", Json{{"total_students", 640}, {"total_staff", 48}});
        serve("/api/v1/reports/super-admin/",
              Json{{"summary",
                    {{"schools", {{"total", 3}, {"active", 3}, {"suspended", 0}, {"dormant", 0}}},
                     {"applications", {{"pending", 0}}}}}});
    }

    void serve(const QString& path, const Json& answer) {
        const QByteArray body = QByteArray::fromStdString(answer.dump());
        backend.on("GET", path, [this, body](const RecordedRequest& request) {
            if (refused(request))
                return FakeResponse::json(401, R"({"detail":"Given token not valid for any token type"})");
            return FakeResponse::json(200, body);
        });
    }

    bool isRefused(const QString& access) {
        const std::lock_guard lock(mutex);
        return !refusedAccess.isEmpty() && access == refusedAccess;
    }
    bool refused(const RecordedRequest& request) {
        const QString bearer = request.header(QStringLiteral("Authorization"));
        return bearer.startsWith(QLatin1String("Bearer ")) && isRefused(bearer.mid(7));
    }
    void refuse(const QString& access) {
        const std::lock_guard lock(mutex);
        refusedAccess = access;
    }

    // Requests other than the health probe: the ones a session sends.
    QList<RecordedRequest> sessionRequests() const {
        QList<RecordedRequest> sent;
        for (const RecordedRequest& request : backend.requests()) {
            if (!request.path.endsWith(QLatin1String("/health/")))
                sent << request;
        }
        return sent;
    }
};

QWidget* mainWindow() {
    auto* manager = dynamic_cast<WidgetWindowManager*>(WindowManager::current());
    return manager ? manager->window() : nullptr;
}

template <typename W> W* shown() {
    QWidget* window = mainWindow();
    if (!window)
        return nullptr;
    for (W* widget : window->findChildren<W*>()) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

HeaderStrip* header() {
    DesktopShell* shell = shown<DesktopShell>();
    return shell ? qobject_cast<HeaderStrip*>(shell->headerStrip()) : nullptr;
}

// The school the header names, as its switcher's tooltip says it.
QString headerSchool() {
    HeaderStrip* strip = header();
    return strip ? strip->part(QStringLiteral("school"))->toolTip() : QString();
}

QString snackText() {
    SnackBar* bar = SnackBar::current(mainWindow());
    return bar ? bar->message() : QString();
}

} // namespace

// A step of the walk ends it when it failed: the next one would start from a state never reached.
#define STEP(call)                                                                                           \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

class ApplicationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppDir> m_dir;
    std::unique_ptr<Server> m_server;
    bool m_quitAsked = false;

    // main(): the registrations, then the start sequence on the event loop.
    void start() {
        configureDependencies();
        runStartSequence();
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow() && mainWindow()->isVisible(), kLoadedMachineWaitMs);
        auto* manager = dynamic_cast<WidgetWindowManager*>(WindowManager::current());
        manager->setQuitHandler([this] { m_quitAsked = true; });
    }

    // The end of main(). Once its event loop has returned no event reaches the window again; here
    // events go on, so the window goes before the services it shows.
    void stop() {
        delete mainWindow();
        WindowManager::setCurrent(nullptr);
        ServiceLocator::instance().reset();
    }

    void signIn(const QString& email) {
        QTRY_VERIFY_WITH_TIMEOUT(shown<LoginPage>(), kLoadedMachineWaitMs);
        LoginPage* login = shown<LoginPage>();
        QLineEdit* user = login->usernameField();
        auto* password = login->findChild<QLineEdit*>(QStringLiteral("passwordField"));
        user->clear();
        QTest::keyClicks(user, email);
        password->clear();
        QTest::keyClicks(password, QStringLiteral("correct horse"));
        QTRY_VERIFY_WITH_TIMEOUT(login->signInButton()->isEnabled(), kLoadedMachineWaitMs);
        const int before = m_server->backend.count("POST", "/api/v1/auth/login/");
        // What the page said before this attempt (why the last session ended) is not its answer.
        // The page goes once the session opens the shell; its error box is built when first needed.
        const QPointer<LoginPage> page(login);
        const auto errorText = [&page] {
            const QLabel* error = page ? page->findChild<QLabel*>(QStringLiteral("loginErrorText")) : nullptr;
            return error ? error->text() : QString();
        };
        const QString earlier = errorText();
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        const auto newError = [&errorText, &earlier] {
            const QString now = errorText();
            return !now.isEmpty() && now != earlier;
        };
        QTRY_VERIFY_WITH_TIMEOUT(m_server->backend.count("POST", "/api/v1/auth/login/") > before ||
                                     newError(),
                                 kLoadedMachineWaitMs);
        QVERIFY2(!newError(), qPrintable(errorText()));
    }

    void signedInAt(const School& school) {
        QTRY_VERIFY_WITH_TIMEOUT(header(), kLoadedMachineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(headerSchool().contains(QLatin1String(school.name)), kLoadedMachineWaitMs);
    }

    // The header's sign-out; the server hears of it under the school the header names.
    void signOutAt(const School& school) {
        const int before = m_server->backend.count("POST", "/api/v1/auth/logout/");
        QTest::mouseClick(header()->part(QStringLiteral("signOut")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shown<LoginPage>(), kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->backend.count("POST", "/api/v1/auth/logout/"), before + 1,
                                  kLoadedMachineWaitMs);
        const RecordedRequest logout =
            m_server->backend.requestsTo("POST", "/api/v1/auth/logout/").constLast();
        QCOMPARE(logout.header(QStringLiteral("X-Tenant-ID")), idOf(school));
        QVERIFY(!sl<AuthBloc>().session());
    }

    // Every entry of the school sidebar that the user may open, one after another.
    void visitEveryModule() {
        DesktopShell* shell = shown<DesktopShell>();
        const QStringList keys = shell->schoolSidebar()->visibleEntryKeys();
        QVERIFY(keys.size() >= 6);
        for (const QString& key : keys) {
            SidebarEntryButton* entry = shown<DesktopShell>()->schoolSidebar()->entryButton(key);
            if (!entry || entry->isLocked())
                continue;
            QTest::mouseClick(entry, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(shown<DesktopShell>()->schoolSidebar()->activeKey(), key,
                                      kLoadedMachineWaitMs);
            QVERIFY2(shown<DesktopShell>()->page(), qPrintable(key));
        }
    }

    // A switch from the header's school menu while the reads of the school being left still wait
    // for their answers.
    void switchSchoolWithReadsOnTheirWay(const School& from, const School& to) {
        // The menu lists the schools the server named.
        QTRY_VERIFY_WITH_TIMEOUT(!shown<DesktopShell>()->state().platformTenants().isEmpty(),
                                 kLoadedMachineWaitMs);
        const QString leaving = idOf(from);
        // The pages' and the shell's reads; the switch's own profile read is answered.
        const int gate = m_server->backend.hold([leaving](const RecordedRequest& request) {
            return request.method == QLatin1String("GET") &&
                   !request.path.contains(QLatin1String("/auth/")) &&
                   request.header(QStringLiteral("X-Tenant-ID")) == leaving;
        });
        shown<DesktopShell>()->refreshOnlineData();
        QTRY_VERIFY_WITH_TIMEOUT(m_server->backend.waitingAt(gate) > 0, kLoadedMachineWaitMs);
        header()->openSchoolMenu()->choose(idOf(to));
        QTRY_COMPARE_WITH_TIMEOUT(snackText(),
                                  QStringLiteral("Active school switched to %1 (%2)")
                                      .arg(QLatin1String(to.name), QLatin1String(to.code)),
                                  kLoadedMachineWaitMs);
        m_server->backend.release(gate);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->backend.waitingAt(gate), 0, kLoadedMachineWaitMs);
        STEP(signedInAt(to));
        // Everything the session asked once the switch was shown went under the school chosen.
        const int switched = m_server->backend.requests().size();
        shown<DesktopShell>()->refreshOnlineData();
        const QString chosen = idOf(to);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->backend.requests().size() > switched, kLoadedMachineWaitMs);
        const QList<RecordedRequest> after = m_server->backend.requests().mid(switched);
        for (const RecordedRequest& request : after) {
            // The connection probe asks the server's health of anyone, signed in or not.
            if (request.path.endsWith(QLatin1String("/health/")))
                continue;
            const QString tenant = request.header(QStringLiteral("X-Tenant-ID"));
            const QString where = request.method + QLatin1Char(' ') + request.path;
            QVERIFY2(!request.header(QStringLiteral("Authorization")).isEmpty(), qPrintable(where));
            QVERIFY2(tenant == chosen, qPrintable(where + QStringLiteral(" under ") + tenant));
        }
        if (SchoolErpSidebar* sidebar = shown<DesktopShell>()->schoolSidebar())
            QCOMPARE(sidebar->inputs().schoolName, QLatin1String(to.name));
    }

private slots:
    void initTestCase() {
        // As main() names the application: its folders and stored settings follow these names.
        QApplication::setOrganizationName(QStringLiteral("Orvo"));
        QApplication::setApplicationName(QStringLiteral("Orvo Desktop"));
    }
    void init() {
        m_dir = std::make_unique<TestAppDir>();
        m_server = std::make_unique<Server>();
        m_quitAsked = false;
        ApiConstants::resetToDefaults();
    }
    void cleanup() {
        if (ServiceLocator::instance().isRegistered<DioClient>())
            stop();
        AppThemeController::setDesktopColorScheme(nullptr);
        m_server.reset();
        m_dir.reset();
    }

    // The sign-in page is built while the desktop's light or dark answer is on its way; the window
    // waits for the answer and shows the page in the theme it names.
    void theWindowShowsInTheDesktopsLateAnswer() {
        auto desktop = std::make_unique<FakeColorScheme>();
        FakeColorScheme* answer = desktop.get();
        answer->settledFlag = false;
        AppThemeController::setDesktopColorScheme(std::move(desktop));
        bool hiddenWhenAnswered = false;
        QTimer answerOnceBuilt; // at the first turn of the event loop that finds the page built
        connect(&answerOnceBuilt, &QTimer::timeout, this, [&] {
            if (!mainWindow() || !mainWindow()->findChild<LoginPage*>())
                return;
            answerOnceBuilt.stop();
            hiddenWhenAnswered = !mainWindow()->isVisible() && !AppTheme::current().dark;
            answer->change(ColorScheme::dark);
            answer->settleNow();
        });
        answerOnceBuilt.start(0);

        configureDependencies();
        runStartSequence();
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow() && mainWindow()->isVisible(), kLoadedMachineWaitMs);
        QVERIFY(hiddenWhenAnswered);
        QVERIFY(AppTheme::current().dark);
        auto* login = mainWindow()->findChild<LoginPage*>();
        QVERIFY(login->grab().toImage().pixelColor(4, login->height() - 4).lightness() < 128);
    }

    void signInSwitchSignOutExitAndComeBack() {
        STEP(start());
        // The start replaces a stored loopback address written the usual way (a development server
        // left behind); the short form names the same machine and is kept, as any other server is.
        const QString address = QStringLiteral("http://127.1:%1/api/v1").arg(m_server->backend.port());
        awaitTask(sl<SecureStorageService>().saveServerUrl(address));
        sl<DioClient>().updateBaseUrl(address);

        // A school administrator: every module, then sign-out.
        STEP(signIn(QStringLiteral("admin@aspen.test")));
        STEP(signedInAt(kAspen));
        STEP(visitEveryModule());
        STEP(signOutAt(kAspen));

        // The server takes the super administrator's first token back while the first pages read:
        // the refresh is refused and the session ends on this computer.
        m_server->refuse(QStringLiteral("A-2"));
        STEP(signIn(QStringLiteral("root@vantora.test")));
        QTRY_VERIFY_WITH_TIMEOUT(m_server->backend.count("POST", "/api/v1/auth/refresh/") > 0,
                                 kLoadedMachineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(shown<LoginPage>(), kLoadedMachineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!sl<AuthBloc>().session(), kLoadedMachineWaitMs);
        QVERIFY(!awaitTask(sl<SecureStorageService>().getAccessToken()));
        const auto endedText = [] {
            const LoginPage* login = shown<LoginPage>();
            const QLabel* ended =
                login ? login->findChild<QLabel*>(QStringLiteral("loginErrorText")) : nullptr;
            return ended ? ended->text() : QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(endedText().contains(QLatin1String("session has expired")),
                                 kLoadedMachineWaitMs);

        // Signed in again: three switches, each while the reads of the school left are answered late.
        STEP(signIn(QStringLiteral("root@vantora.test")));
        STEP(signedInAt(kAspen));
        STEP(switchSchoolWithReadsOnTheirWay(kAspen, kBirch));
        STEP(switchSchoolWithReadsOnTheirWay(kBirch, kCedar));
        STEP(switchSchoolWithReadsOnTheirWay(kCedar, kBirch));
        STEP(signOutAt(kBirch));

        // Signed in once more, then Exit from the tray menu while signed in.
        STEP(signIn(QStringLiteral("root@vantora.test")));
        STEP(signedInAt(kAspen));
        STEP(switchSchoolWithReadsOnTheirWay(kAspen, kCedar));
        QTRY_VERIFY_WITH_TIMEOUT(sl<SystemTrayController>().menu(), kLoadedMachineWaitMs);
        auto* exit = sl<SystemTrayController>().menu()->findChild<QAction*>(SystemTrayController::kExitApp);
        QVERIFY(exit);
        exit->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(m_quitAsked, kLoadedMachineWaitMs);
        QVERIFY(!mainWindow() || !mainWindow()->isVisible());
        stop();

        // Started again: the remembered session opens the shell at the school it was left in.
        STEP(start());
        STEP(signedInAt(kCedar));
        STEP(signOutAt(kCedar));

        // What the server received: after the first sign-in, through the session the server ended,
        // the sign-outs and the switches, every request under a token the server gave and a school it
        // named, the school headers in step, and no header the client made up.
        const QSet<QString> schools{idOf(kAspen), idOf(kBirch), idOf(kCedar)};
        QSet<QString> tokens;
        for (int n = 1; n <= m_server->signIns; ++n)
            tokens << QStringLiteral("Bearer A-%1").arg(n);
        bool signedInOnce = false;
        for (const RecordedRequest& request : m_server->sessionRequests()) {
            const QString where = request.method + QLatin1Char(' ') + request.path;
            for (auto header = request.headers.cbegin(); header != request.headers.cend(); ++header) {
                for (const QChar c : header.value())
                    QVERIFY2(c.isPrint(), qPrintable(where + QStringLiteral(": ") + header.key()));
            }
            if (request.path.endsWith(QLatin1String("/auth/login/"))) {
                signedInOnce = true;
                continue;
            }
            // The update check and the connection probe are asked of the server by anyone, signed in
            // or not.
            if (!signedInOnce || request.path.endsWith(QLatin1String("/auth/refresh/")) ||
                request.path.endsWith(QLatin1String("/desktop/update-check/")) ||
                request.path.endsWith(QLatin1String("/health/")))
                continue;
            const QString tenant = request.header(QStringLiteral("X-Tenant-ID"));
            const QString bearer = request.header(QStringLiteral("Authorization"));
            QVERIFY2(tokens.contains(bearer), qPrintable(where + QStringLiteral(" with ") + bearer));
            QVERIFY2(schools.contains(tenant), qPrintable(where + QStringLiteral(" under ") + tenant));
            QCOMPARE(request.header(QStringLiteral("X-School-ID")), tenant);
        }
        QVERIFY(signedInOnce);
    }
};

QTEST_MAIN(ApplicationTest)
#include "tst_Application.moc"
