/*
 * Runs the desktop shell against a fake backend and checks its two frames, sidebars, header,
 * shortcuts, refresh, theme changes and what happens to unsaved edits when a session ends. A test
 * makes a fixture first, sets the answers it needs, and then calls showShell(), because the shell
 * looks its services up and starts reading as it opens. Input goes in as clicks and keys, and
 * results are read from the router's location, the snack bar, the open dialog and the shell's
 * state. Router, theme and platform mode are process-wide: init() sets the common starting point,
 * and tests that change more undo it themselves. Where something must not have happened, requests
 * are counted ahead of a later one instead of after a delay.
 */
#include "app/FeatureOutboxTargets.h"
#include "app/router/AppRoutes.h"
#include "app/widgets/header/HeaderStrip.h"
#include "app/widgets/header/SwitcherMenu.h"
#include "app/widgets/shell/DesktopShell.h"
#include "app/widgets/shell/QuickFindDialog.h"
#include "app/widgets/shell/SchoolErpSidebar.h"
#include "app/widgets/shell/ShellFixture.h"
#include "app/widgets/shell/SuperAdminSidebar.h"
#include "core/di/ServiceLocator.h"
#include "core/navigation/PlatformModeController.h"
#include "core/network/NetworkInfo.h"
#include "core/network/NetworkInfoImpl.h"
#include "core/security/DeviceSecurityService.h"
#include "core/storage/KeptEditsStore.h"
#include "core/sync/ConflictResolver.h"
#include "core/sync/PullWorker.h"
#include "core/sync/PushWorker.h"
#include "core/sync/SyncEngine.h"
#include "core/updater/AppUpdateService.h"
#include "core/utils/UnsavedWork.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/domain/GuardedUserOf.h"
#include "features/auth/presentation/LoginPage.h"
#include "features/auth/services/BiometricAuthService.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/productivity/presentation/KeyboardShortcutsDialog.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "support/SessionFixture.h"
#include "support/TestStore.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemeTransition.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/CustomWindowTitleBar.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/SnackBar.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace std::chrono_literals;

namespace {

using SessionRepository = SessionAuthRepository;

// A page that saves on Ctrl+S, as the register and the marks sheet do: it claims the key from the
// shortcuts and saves on its press.
class SavingPage final : public QWidget {
public:
    // Counts presses alone; the override event that comes before a press is accepted but not
    // counted.
    int saves = 0;

protected:
    // Qt sends ShortcutOverride before a shortcut may fire. Accepting it keeps the shortcut from
    // taking the key, which then arrives as a KeyPress. Both events are accepted but just the
    // second counts, so one Ctrl+S leaves saves at 1 and not 2.
    bool event(QEvent* event) override {
        const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        // The cast holds because both event types are delivered as QKeyEvent. For other types the
        // pointer stays null and the event goes on to QWidget.
        const auto* key = keyEvent ? static_cast<QKeyEvent*>(event) : nullptr;
        // The modifiers are compared for equality, so Ctrl+Shift+S is not taken for a save.
        const bool save = key && key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier;
        if (!save)
            return QWidget::event(event);
        if (event->type() == QEvent::KeyPress)
            ++saves;
        event->accept();
        return true;
    }
};

// A network that is reachable but has not yet reported itself online, so the engine starts no pass
// of its own when it is created.
class ReachableNetwork final : public NetworkInfo {
public:
    NetworkStatus status() const override { return NetworkStatus::offline; }
    // Both checks answer true, so a pass that a refresh asks for finds the server reachable
    // although status() says offline.
    QCoro::Task<bool> isConnected() override { co_return true; }
    QCoro::Task<bool> checkServerReachability() override { co_return true; }
};

// The shell's services plus a registered synchronisation engine over a real store, and a session
// whose tokens the client sends and refreshes.
struct SyncedShellFixture : ShellFixture {
    // Members are built in this order and destroyed in reverse. The database needs the keys, the
    // workers refer to the database and the client, and `targets` and `resolver` must exist before
    // the worker that is given them, so these declarations cannot be reordered freely.
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, dir.path());
    ConflictResolver resolver;
    const OutboxTargets targets = featureOutboxTargets();
    PushWorker push{*database, client, targets};
    PullWorker pull{*database, client, resolver};
    ReachableNetwork network;
    // The path given last lies inside the fixture's own directory, so it belongs to this test
    // alone.
    DeviceSecurityService device{client, storage, [](int) {}, dir.path() + QStringLiteral("/wipe")};

    explicit SyncedShellFixture(AuthSession session)
        : ShellFixture(std::move(session)) {
        // The tokens are saved before a shell exists, so its first requests can carry them and
        // there is a refresh token to try when the server answers 401.
        awaitTask(
            storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("ref"), QStringLiteral("t-42")));
        // This connection is what signs the user out: when the client reports that the session has
        // ended, the bloc is told. Without it, a refused refresh would not reach the bloc by this
        // way.
        QObject::connect(&client, &DioClient::sessionEnded, &bloc(), &AuthBloc::sessionEnded);
        ServiceLocator::instance().registerLazySingleton<SyncEngine>(
            [this] { return std::make_unique<SyncEngine>(network, push, pull, *database, device); });
        // These answers let a whole pass run to its end: the device is active, and the lists to
        // pull are empty, so no rows come in that a test would have to account for.
        backend.on("GET", "/api/v1/desktop/device-status/",
                   FakeResponse::json(200, R"({"status":"active"})"));
        for (const char* path : {"/api/v1/students/", "/api/v1/attendance/", "/api/v1/fees/receipts/"})
            backend.on("GET", path, FakeResponse::json(200, "[]"));
        backend.on("GET", "/api/v1/notifications/unread-count/",
                   FakeResponse::json(200, R"({"unread_count":0})"));
    }
    // Puts one write straight into the outbox, without a page that makes it. A pass sends it as a
    // POST to /api/v1/exams/bulk/, which is the request tests count. The key is fixed at "key-1",
    // so a second call in one test would repeat it.
    qint64 queue() {
        return awaitTask(database->insert(SyncOutboxTableCompanion::insert(
            QStringLiteral("/exams/bulk/"), QStringLiteral("e-1"), QStringLiteral("key-1"),
            QStringLiteral("{}"), QStringLiteral("ExamMarksBulk"))));
    }
    // Tests take an empty list as the sign that the queued write was sent, and read the status of
    // a row that stayed.
    QList<SyncOutboxTableData> outbox() {
        return awaitTask(database->select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery()));
    }
};

// A machine whose network links the test sets.
class SettableLinkMonitor final : public LinkMonitor {
public:
    // The list is read at each call, so clearing it cuts the link for the next reachability check.
    // It starts with one wired link, that is, connected.
    QList<LinkKind> links{LinkKind::ethernet};
    QList<LinkKind> currentLinks() const override { return links; }
};

// Lets the loaders started by a new shell finish.
void settle(DesktopShell& shell) {
    // The result is discarded: if the campuses are still being read after kLoadedMachineWaitMs,
    // the test goes on and its own checks decide.
    [[maybe_unused]] const bool read =
        QTest::qWaitFor([&shell] { return !shell.state().campusesRead().isReading(); }, kLoadedMachineWaitMs);
    // Events posted by the finished read are delivered too, so that the shell has taken in its
    // results before a test looks at it.
    [[maybe_unused]] const bool delivered = postedEventsDelivered();
}

// Gives an empty string when no bar is showing, so a test can compare "no message" like a message.
// A bar with an empty text would look the same.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// The name of the dialog open over `shell` (an in-window sheet or a window-modal dialog); "" for
// none.
QString openDialogName(DesktopShell* shell) {
    // Sheets inside the window are asked for first. The loop after that needs the visibility test,
    // because findChildren() also returns dialogs that are hidden; of several visible ones, the
    // first found is named.
    if (OverlayDialog* sheet = OverlayDialog::openDialog(shell))
        return sheet->objectName();
    for (QDialog* dialog : shell->findChildren<QDialog*>()) {
        if (dialog->isVisible())
            return dialog->objectName();
    }
    return {};
}

void closeOpenDialogs(DesktopShell* shell) {
    // Sheets may lie on top of each other, and one may stay current for a while after reject().
    // The loop therefore waits until this sheet has gone before taking the next, and gives up when
    // it does not go in time, instead of spinning on it.
    while (OverlayDialog* sheet = OverlayDialog::openDialog(shell)) {
        sheet->reject();
        if (!QTest::qWaitFor([shell, sheet] { return OverlayDialog::openDialog(shell) != sheet; }))
            break;
    }
    for (QDialog* dialog : shell->findChildren<QDialog*>())
        dialog->reject();
}

// The services must be registered before this is called, so the fixture comes first in a test. The
// default width of 1280 lies above the breakpoint at 600 and gives the wide frame.
std::unique_ptr<DesktopShell> showShell(int width = 1280, int height = 800) {
    auto shell = std::make_unique<DesktopShell>();
    shell->resize(width, height);
    shell->show();
    // Focus and shortcuts depend on the active window. If it does not become active, this just
    // warns, so a test that needs neither can still pass.
    QApplication::setActiveWindow(shell.get());
    if (!QTest::qWaitForWindowActive(shell.get()))
        qWarning("shell window not active");
    // Focus starts on the shell and not on a child such as a text field, which could keep keys for
    // itself.
    shell->setFocus();
    settle(*shell);
    return shell;
}

} // namespace

// The user's answer to the question before leaving a page with edits: keep editing.
QCoro::Task<bool> keepEditing(QStringList, QString) {
    // Ignores both arguments and completes without suspending, so a leave guard has its answer at
    // once and no dialog has to be operated.
    co_return false;
}

// A page holding edits saved nowhere, as far as anything that asks can tell.
class HeldEdits final : public QWidget, public UnsavedWork {
public:
    using QWidget::QWidget;
    bool isModified() const override { return true; }
    QString unsavedEdits() const override { return QStringLiteral("the marks of Grade 10 - Section A"); }
};

// A page whose typed marks can be kept past the session, and that takes kept marks back.
class KeepingPage final : public QWidget, public UnsavedWork {
public:
    // Written into what the page keeps and compared in takeBack(), so edits kept by some other
    // kind of page are refused.
    static inline const QString kind = QStringLiteral("test.marks");
    QString marks; // typed, not saved

    // An empty text counts as nothing typed, so a new page is not treated as holding edits.
    bool isModified() const override { return !marks.isEmpty(); }
    QString unsavedEdits() const override { return QStringLiteral("the marks of Grade 10 - Section A"); }
    // The page supplies its kind, a description and the marks as JSON: "P A L" becomes {"marks":
    // "P A L"}. It gives no route; the one found later in the kept entry is the location that the
    // page was set at.
    std::optional<KeptEdits> keptEdits() const override {
        return KeptEdits{kind, {}, unsavedEdits(), nlohmann::ordered_json{{"marks", marks.toStdString()}}};
    }
    bool takeBack(const KeptEdits& edits) override {
        if (edits.kind != kind)
            return false;
        // A missing "marks" key gives an empty text instead of an exception, because value() is
        // called with a default.
        marks = QString::fromStdString(edits.edits.value("marks", std::string()));
        return true;
    }
};

// Declares both types to Qt's meta-type system, so that test tables can carry them in columns with
// addColumn and QFETCH.
Q_DECLARE_METATYPE(QKeyCombination)
Q_DECLARE_METATYPE(AuthSession)

class DesktopShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and before each row of a table. Earlier tests end at places such as
    // /auth or /fees, or with platform mode on; without this, later ones that expect "/" or the
    // school frame would fail for what was left behind.
    void init() {
        AppTheme::apply(AppTheme::lightTheme());
        PlatformModeController::setPlatformMode(false);
        appRouter().go(QStringLiteral("/"));
    }

    // 599 and 600 are the two sides of the breakpoint: 600 already counts as wide.
    void breakpointFollowsTheWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("599 is narrow") << 599 << true;
        QTest::newRow("600 is wide") << 600 << false;
        QTest::newRow("1280 is wide") << 1280 << false;
    }
    void breakpointFollowsTheWindowWidth() {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        auto shell = showShell(width, 700);
        QCOMPARE(shell->isNarrow(), narrow);
        // The app bar title exists in the narrow frame alone, and the four status texts in the
        // wide one alone, so together they show which frame was built.
        QCOMPARE(shell->appBarPart(QStringLiteral("title")) != nullptr, narrow);
        QCOMPARE(shell->statusTexts().size(), narrow ? 0 : 4);
        QVERIFY(shell->schoolSidebar());
        // The wide frame's sidebar sits beside the page; the narrow one waits in the drawer.
        QCOMPARE(shell->schoolSidebar()->isVisible(), !narrow);
        // Crosses the breakpoint the other way in the same shell: a narrow one goes from 599 to
        // 600, and a wide one from 600 or 1280 down to 599. The frame may follow a little later,
        // hence the waiting compare.
        shell->resize(narrow ? 600 : 599, 700);
        QTRY_COMPARE(shell->isNarrow(), !narrow);
    }

    void oneAutomaticUpdateCheckAfterTheFirstFrame() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        // The answer offers no update, so no update prompt has to be dealt with.
        f.backend.on("GET", "/api/v1/desktop/update-check/",
                     FakeResponse::json(200, R"({"has_update":false,"latest_version":"0.0.1"})"));
        ServiceLocator::instance().registerLazySingleton<AppUpdateService>(
            [&f] { return std::make_unique<AppUpdateService>(f.client); });
        auto shell = showShell();
        QTRY_COMPARE(f.backend.count("GET", "/api/v1/desktop/update-check/"), 1);
        // A second show must not start a second check, so the window is hidden and shown once
        // more.
        shell->hide();
        shell->show();
        // A check that should not be sent cannot be waited for. The count is therefore taken over
        // what went out ahead of a later request, where a second check would show up.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", "/api/v1/desktop/update-check/"),
                 1);
    }

    void wideFrameStatusTexts() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        auto shell = showShell();
        const QStringList texts = shell->statusTexts();
        QCOMPARE(texts.value(0), QStringLiteral("Tenant: Aspen School System"));
        // Without a connectivity service nothing is known about the server.
        QCOMPARE(texts.value(1), QStringLiteral("Cloud: Status unknown"));
        // The client's base URL ends in a slash and the status text leaves it out, so chopped(1)
        // removes that last character before comparing.
        QCOMPARE(texts.value(2), QStringLiteral("API: ") + f.client.baseUrl().chopped(1));
        QCOMPARE(texts.value(3), QStringLiteral("v1.2.3 (Multi-Platform)"));
    }

    // The window has one title, signed in or not.
    void theShellAndTheSignInPageShareOneTitle() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        auto shell = showShell();
        const auto* bar = shell->findChild<CustomWindowTitleBar*>();
        QVERIFY(bar);
        LoginPage login;
        QCOMPARE(login.titleBar()->title(), bar->title());
        // Compared with the literal as well, because the two titles could agree with each other
        // and both be wrong.
        QCOMPARE(bar->title(), QStringLiteral("Vantora School System \u2014 Desktop Client"));
    }

    // The rows fall into two groups. Without a link or without a server the text is in the error
    // colour; a server that answers 503 or 401 is there but of limited use, and gets the warning
    // colour.
    void cloudStatusFollowsTheConnectivityService_data() {
        QTest::addColumn<int>("health"); // 0: no server listening
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        const ThemeColors& theme = AppTheme::lightColors();
        QTest::newRow("online") << 200 << true << "Cloud: Online" << theme.success.name();
        QTest::newRow("no link") << 200 << false << "Cloud: Offline" << theme.error.name();
        QTest::newRow("server unreachable") << 0 << true << "Cloud: Server unreachable" << theme.error.name();
        QTest::newRow("server error")
            << 503 << true << "Cloud: Limited (server error)" << theme.warning.name();
        QTest::newRow("session expired")
            << 401 << true << "Cloud: Limited (session expired)" << theme.warning.name();
    }
    void cloudStatusFollowsTheConnectivityService() {
        QFETCH(int, health);
        QFETCH(bool, linked);
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        SettableLinkMonitor links;
        // Registered before the shell is made, so the shell finds it and starts with "Checking
        // connection..." instead of the "Status unknown" it shows when there is no such service.
        ServiceLocator::instance().registerLazySingleton<NetworkInfo>(
            [&links] { return std::make_unique<NetworkInfoImpl>(links); });
        f.backend.on("GET", "/api/v1/health/", FakeResponse::json(200, R"({"status":"ok"})"));
        auto shell = showShell();
        QCOMPARE(shell->statusTexts().value(1), QStringLiteral("Cloud: Checking connection..."));
        // The status as it comes: first online, then the case of the row.
        QVERIFY(awaitTask(sl<NetworkInfo>().checkServerReachability()));
        QCOMPARE(shell->statusTexts().value(1), QStringLiteral("Cloud: Online"));

        if (health == 0)
            f.makeServerUnreachable();
        else
            f.backend.on("GET", "/api/v1/health/", FakeResponse::json(health, R"({"status":"x"})"));
        if (!linked)
            links.links.clear();
        // The returned bool differs from row to row and is not compared; waiting for the check is
        // enough for the status text to be current.
        awaitTask(sl<NetworkInfo>().checkServerReachability());
        QTEST(shell->statusTexts().value(1), "text");
        // The label names count from 1 while statusTexts() counts from 0, so the cloud text at
        // index 1 is the label statusText2.
        auto* label = shell->findChild<QLabel*>(QStringLiteral("statusText2"));
        QVERIFY(label);
        QFETCH(QString, colour);
        QVERIFY2(label->styleSheet().contains(colour), qPrintable(label->styleSheet()));
    }

    void frameTakesANewTheme() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        AppThemeController::resetForTests();
        // The fixed probe makes the platform count as light on whatever machine the test runs, and
        // the zero duration below removes the transition, so a new theme is in place as soon as it
        // is set.
        AppThemeController::setPlatformBrightnessProbe([] { return false; });
        ThemeTransition::setDuration(std::chrono::milliseconds(0));
        AppThemeController::bindToApplication();
        auto shell = showShell();
        // Looks the bar up at each call, because a theme change may replace the frame's widgets
        // and a pointer kept from before would then dangle.
        const auto statusBarStyle = [&shell] {
            QWidget* bar = shell->findChild<QWidget*>(QStringLiteral("statusBar"));
            return bar ? bar->styleSheet() : QString();
        };
        QVERIFY(statusBarStyle().contains(AppTheme::lightColors().appBar.name()));

        AppThemeController::setThemeMode(ThemeMode::Dark);
        // Widgets given to deleteLater() stay in the tree until this event is delivered. Without
        // sending it, findChild() could still return the old status bar with its light colour.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(statusBarStyle().contains(AppTheme::darkColors().appBar.name()));
        QCOMPARE(shell->statusTexts().value(0), QStringLiteral("Tenant: Aspen School System"));
        QVERIFY(shell->findChild<HeaderStrip*>());

        // init() puts back the theme itself but not the controller's mode and probe or the
        // transition time, so these are undone here for the tests that follow.
        AppThemeController::resetForTests();
        ThemeTransition::setDuration(ThemeTransition::kDuration);
        AppTheme::apply(AppTheme::lightTheme());
    }

    void teacherHeaderOffersNoSwitchAndNoSampleRows() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        // The server does offer a second school. The single row below therefore shows that a
        // teacher's menu leaves it out, not that there was nothing to list.
        f.backend.on("GET", "/api/v1/subscriptions/platform/tenants/",
                     FakeResponse::json(200, R"({"results":[{"id":"t-7","name":"Other School"}]})"));
        auto shell = showShell();
        auto* strip = shell->findChild<HeaderStrip*>();
        QVERIFY(strip);
        SwitcherMenu* menu = strip->openSchoolMenu();
        QCOMPARE(menu->rows().size(), 1);
        QCOMPARE(menu->rows().first().title, QStringLiteral("Aspen School System"));
        QVERIFY(!menu->rows().first().selectable);
        QVERIFY(!menu->isHeadingShown("SWITCH SCHOOL (TENANT)"));
        menu->close();
        // No campus read: the campus menu makes none up.
        menu = strip->openCampusMenu();
        // The two values are the entry for all campuses and the one that reads them again. A
        // campus name here would be one that no server gave.
        QCOMPARE(menu->values(), (QStringList{"__ALL_CAMPUSES__", "__retry_campuses__"}));
        menu->close();
    }

    void superAdministratorMenuListsTheServerTenantsEvenWhenTheOverviewFails() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        // Both reads fail at first, and later just the tenant list is repaired. That separates the
        // two: the menu must fill from the list while the overview stays unknown.
        f.backend.on("GET", "/api/v1/reports/super-admin/", FakeResponse::json(500, R"({"detail":"down"})"));
        f.backend.on("GET", "/api/v1/subscriptions/platform/tenants/", FakeResponse::json(500, "{}"));
        auto shell = showShell();
        QTRY_VERIFY(shell->state().platformTenantsFailed());
        auto* strip = shell->findChild<HeaderStrip*>();
        SwitcherMenu* menu = strip->openSchoolMenu();
        // After a failed read, the retry entry stands where the schools would be, between the
        // platform view and the tenant management.
        QCOMPARE(menu->values(),
                 (QStringList{"__platform_mode__", "__retry_tenants__", "__manage_tenants__"}));

        // Retrying reads the list again, although the overview still fails.
        f.backend.on("GET", "/api/v1/subscriptions/platform/tenants/",
                     FakeResponse::json(200, R"({"results":[{"id":"t-42","name":"Aspen School System",)"
                                             R"("tenant_code":"SCH-1"},{"id":"t-7","name":"Birch",)"
                                             R"("tenant_code":"SCH-7"}]})"));
        menu->choose("__retry_tenants__");
        QTRY_COMPARE(shell->state().platformTenants().size(), 2);
        QVERIFY(!shell->state().platformTenantsFailed());
        QVERIFY(!shell->state().knownPlatformOverview());
        // Opened again, because the first menu was filled before the list had been read.
        menu = strip->openSchoolMenu();
        QCOMPARE(menu->values(), (QStringList{"__platform_mode__", "t-42", "t-7", "__manage_tenants__"}));
        // Row 0 is the platform view, so row 1 is t-42, the school the session is signed in to.
        QVERIFY(menu->rows().at(1).current);

        // Choosing a listed school switches to it; every later request names it.
        menu->choose("t-7");
        QTRY_COMPARE(f.bloc().session()->tenant.id, QStringLiteral("t-7"));
        QCOMPARE(snackText(shell.get()), QStringLiteral("Active school switched to Birch (SCH-7)"));
    }

    void platformHighlightSurvivesAThemeChange() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        AppThemeController::resetForTests();
        AppThemeController::setPlatformBrightnessProbe([] { return false; });
        ThemeTransition::setDuration(std::chrono::milliseconds(0));
        AppThemeController::bindToApplication();
        PlatformModeController::setPlatformMode(true);
        auto shell = showShell();
        // A QPointer turns null when its widget is deleted. That is how the test sees further down
        // that the theme change built a new sidebar instead of restyling this one.
        QPointer<SuperAdminSidebar> before = shell->platformSidebar();
        QVERIFY(before);
        QTest::mouseClick(before->entryButton(QStringLiteral("analytics")), Qt::LeftButton);
        // The entry opens a dialog, which is closed so that the theme change meets the plain
        // frame; the highlight has to outlast the dialog.
        closeOpenDialogs(shell.get());
        QCOMPARE(before->activeKey(), QStringLiteral("analytics"));

        AppThemeController::toggleTheme();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!before);
        QVERIFY(shell->platformSidebar());
        // The sidebar that was clicked is gone by now, so the new one must have been given the key
        // from outside itself.
        QCOMPARE(shell->platformSidebar()->activeKey(), QStringLiteral("analytics"));
        QVERIFY(shell->platformSidebar()->entryButton(QStringLiteral("analytics"))->isActive());

        // Leaving platform view forgets it: coming back starts on the first entry.
        PlatformModeController::setPlatformMode(false);
        // Waits for the school frame to be there before switching back, so that the platform frame
        // is left for real and the second switch builds it afresh.
        QTRY_VERIFY(shell->schoolSidebar());
        PlatformModeController::setPlatformMode(true);
        QTRY_VERIFY(shell->platformSidebar());
        QCOMPARE(shell->platformSidebar()->activeKey(), QStringLiteral("overview"));

        AppThemeController::resetForTests();
        ThemeTransition::setDuration(ThemeTransition::kDuration);
        AppTheme::apply(AppTheme::lightTheme());
    }

    void signedOutNeverShowsThePlatformFrame() {
        ShellFixture f(std::nullopt);
        // The flag alone must not be enough: it is on here, but there is no session, so the shell
        // has to stay in the school frame.
        PlatformModeController::setPlatformMode(true);
        auto shell = showShell();
        QVERIFY(shell->schoolSidebar());
        QVERIFY(!shell->platformSidebar());
    }

    void refreshKeysSayHowTheReloadWent() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        f.serveLiveReads();
        auto shell = showShell();
        // The count read at opening is awaited first, so the refresh starts from a known value of
        // 3. That makes its disappearance after the failed refresh visible.
        QTRY_COMPARE(shell->state().unreadNotificationsCount(), std::optional<int>(3));

        QTest::keyClick(shell.get(), Qt::Key_F5);
        // The first message is put up while the key is handled, so it is compared at once; the
        // second has to wait for the server's answers.
        QCOMPARE(snackText(shell.get()), QStringLiteral("Refreshing live server data..."));
        QTRY_COMPARE(snackText(shell.get()), QStringLiteral("Live data updated from cloud server."));
        QCOMPARE(SnackBar::current(shell.get())->kind(), SnackBar::Kind::Success);

        f.makeServerUnreachable();
        QTest::keyClick(shell.get(), Qt::Key_R, Qt::ControlModifier);
        // The three are the reads answered by serveLiveReads(): the unread count, the platform
        // overview and the tenant list. With no server, all of them fail.
        QTRY_VERIFY(snackText(shell.get()).startsWith(QStringLiteral("Live data refresh failed: 3 of 3")));
        QCOMPARE(SnackBar::current(shell.get())->kind(), SnackBar::Kind::Error);
        // A count that could not be read again is not shown as the old one.
        QCOMPARE(shell->state().unreadNotificationsCount(), std::nullopt);
    }

    void refreshAlsoRunsOneSynchronisationPass() {
        SyncedShellFixture f(sessionFor(QStringLiteral("teacher")));
        FakeResponse slow = FakeResponse::json(201, "{}");
        // The delay keeps the first pass busy for 300 ms, long enough for the second key to arrive
        // while it runs. With an instant answer, the two passes could simply follow each other.
        slow.delay = 300ms;
        f.backend.on("POST", "/api/v1/exams/bulk/", slow);
        f.queue();
        auto shell = showShell();

        // Two presses while the first pass runs: the second is not stacked on it.
        QTest::keyClick(shell.get(), Qt::Key_F5);
        QTest::keyClick(shell.get(), Qt::Key_R, Qt::ControlModifier);
        // The row leaves the outbox when the server has accepted the write, but the pass still has
        // other work, so its end is awaited separately.
        QTRY_VERIFY_WITH_TIMEOUT(f.outbox().isEmpty(), kLoadedMachineWaitMs);
        QTRY_VERIFY(!sl<SyncEngine>().isSyncing());
        const SentBeforeALaterRequest sent(f.backend, f.client);
        QCOMPARE(sent.count("POST", "/api/v1/exams/bulk/"), 1);
        // Counting the device check as well catches a second pass that found the outbox already
        // empty and so posted nothing.
        QCOMPARE(sent.count("GET", "/api/v1/desktop/device-status/"), 1);
        // The network object reports itself offline throughout, so the engine's online status has
        // to come from the pass that succeeded.
        QCOMPARE(sl<SyncEngine>().currentStatus(), SyncStatus::online);
    }

    void sessionEndedByTheServerReturnsToTheLoginPage() {
        SyncedShellFixture f(sessionFor(QStringLiteral("teacher")));
        f.queue();
        auto shell = showShell();
        QCOMPARE(appRouter().location().path, QStringLiteral("/"));

        // The server no longer knows the session and refuses its refresh.
        f.backend.on("GET", "/api/v1/notifications/unread-count/",
                     FakeResponse::json(401, R"({"detail":"x"})"));
        f.backend.on("POST", "/api/v1/exams/bulk/", FakeResponse::json(401, R"({"detail":"x"})"));
        f.backend.on("POST", "/api/v1/auth/refresh/", FakeResponse::json(401, R"({"detail":"x"})"));
        QTest::keyClick(shell.get(), Qt::Key_F5);

        QTRY_COMPARE_WITH_TIMEOUT(appRouter().location().path, QStringLiteral("/auth"), kLoadedMachineWaitMs);
        QVERIFY(std::holds_alternative<AuthUnauthenticated>(f.bloc().state()));
        // This page is made after the session has ended and still shows the message, so the text
        // must come from state that was kept and not from a signal that the page would have
        // missed.
        LoginPage login;
        QTRY_COMPARE(login.errorMessage(), std::optional<QString>(AuthBloc::sessionExpiredMessage));

        // The queued write is still queued, to be sent after the next sign-in.
        QTRY_VERIFY(!sl<SyncEngine>().isSyncing());
        const QList<SyncOutboxTableData> rows = f.outbox();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.front().status, QStringLiteral("queued"));
        QVERIFY(!awaitTask(f.storage.getAccessToken()));
    }

    // The server ends the session (its refresh refused) while marks are typed on a page: they are kept
    // for that user and school. The next sign-in of the same user at the same school leads back to
    // their page, which takes them back; another user, or the same user at another school, is neither
    // led there nor shown them, and they stay kept for their own.
    void aSessionTheServerEndsKeepsTypedMarksForItsUserAndSchool_data() {
        QTest::addColumn<AuthSession>("next");
        QTest::addColumn<bool>("handedBack");
        // The other two sessions are copies of this one with a single part changed, the user's id
        // or the school. Each of them tests one half of what makes an owner.
        const AuthSession same = sessionFor(QStringLiteral("teacher"));
        AuthSession otherUser = same;
        otherUser.user.id = QStringLiteral("u2");
        AuthSession otherSchool = same;
        otherSchool.tenant =
            TenantModel(QStringLiteral("t-57"), QStringLiteral("Birch Academy"), QStringLiteral("BIR"));
        QTest::newRow("same user and school") << same << true;
        QTest::newRow("another user") << otherUser << false;
        QTest::newRow("another school") << otherSchool << false;
    }
    void aSessionTheServerEndsKeepsTypedMarksForItsUserAndSchool() {
        QFETCH(AuthSession, next);
        QFETCH(bool, handedBack);
        SyncedShellFixture f(sessionFor(QStringLiteral("teacher")));
        // The fixture does not register this store, so the test does it, before the shell that
        // will look for it is made.
        ServiceLocator::instance().registerLazySingleton<KeptEditsStore>(
            [&f] { return std::make_unique<KeptEditsStore>(f.storage); });
        KeptEditsStore& store = sl<KeptEditsStore>();
        // Names the first session's owner, user u1 at school t-42. It stays fixed while `next`
        // varies, so the checks below can ask what is still kept for the first user.
        const QString owner = KeptEditsStore::ownerOf(QStringLiteral("u1"), QStringLiteral("t-42"));
        {
            // The block destroys the first shell and its page before the next sign-in. Marks that
            // turn up later can then have come from the store alone.
            auto shell = showShell();
            auto* page = new KeepingPage;
            page->marks = QStringLiteral("P A L");
            // The page is put in directly, without going through the router, which stays at "/".
            // The location given here is the one that is kept with the marks as their route.
            shell->setPage(page, RouteLocation::parse(QStringLiteral("/notifications")));
            f.backend.on("GET", "/api/v1/notifications/unread-count/",
                         FakeResponse::json(401, R"({"detail":"x"})"));
            f.backend.on("POST", "/api/v1/auth/refresh/", FakeResponse::json(401, R"({"detail":"x"})"));
            QTest::keyClick(shell.get(), Qt::Key_F5);
            QTRY_COMPARE_WITH_TIMEOUT(appRouter().location().path, QStringLiteral("/auth"),
                                      kLoadedMachineWaitMs);
            // Keeping the edits may finish after the router has already moved to the sign-in page,
            // so the entry is waited for.
            QTRY_COMPARE(awaitTask(store.keptFor(owner)).size(), 1);
        }
        // Held as a copy, so that the last check can show that the entry is still the same after
        // somebody else has signed in.
        const KeptEdits kept = awaitTask(store.keptFor(owner)).constFirst();
        QCOMPARE(kept.route, QStringLiteral("/notifications"));
        // The inner parentheses are needed: without them the comma between the braces would split
        // the macro's argument in two.
        QVERIFY(kept.edits == (nlohmann::ordered_json{{"marks", "P A L"}}));

        QTRY_VERIFY(std::holds_alternative<AuthUnauthenticated>(f.bloc().state()));
        // The next sign-in returns the session set here, so this is where the row's user or school
        // comes in. The name and password typed below do not decide it.
        f.sessions.session = next;
        awaitTask(f.bloc().handle(LoginSubmitted{QStringLiteral("amina"), QStringLiteral("pw")}));
        QVERIFY(f.bloc().session());
        // Leaves the sign-in page first, so that a later arrival at /notifications can be put down
        // to the kept edits.
        appRouter().go(QStringLiteral("/"));
        QTRY_COMPARE(appRouter().location().path, QStringLiteral("/"));
        auto shell = showShell();
        shell->setPage(new QWidget, RouteLocation::parse(QStringLiteral("/")));
        if (handedBack) {
            // The shell moves the router, and the test then supplies the page for that route, as
            // no real page is built here. The page takes its marks back, and the entry has to
            // leave the store, or it would be handed out again at the next sign-in.
            QTRY_COMPARE(appRouter().location().path, QStringLiteral("/notifications"));
            auto* page = new KeepingPage;
            shell->setPage(page, RouteLocation::parse(QStringLiteral("/notifications")));
            QTRY_COMPARE(page->marks, QStringLiteral("P A L"));
            QTRY_VERIFY(awaitTask(store.keptFor(owner)).isEmpty());
            return;
        }
        // The page that could take the marks is opened by hand, so an empty page shows that they
        // were withheld and not that there was nowhere to put them.
        auto* page = new KeepingPage;
        shell->setPage(page, RouteLocation::parse(QStringLiteral("/notifications")));
        // The store answers in turn: once it has answered this read, it has answered the shell's.
        const QString nextOwner = KeptEditsStore::ownerOf(next.user.id, next.tenant.id);
        QVERIFY(awaitTask(store.keptFor(nextOwner)).isEmpty());
        QCOMPARE(page->marks, QString());
        QVERIFY(appRouter().location().path != QStringLiteral("/notifications"));
        // Compares the whole entry with the copy taken earlier: the other session must neither
        // have removed nor altered it.
        QCOMPARE(awaitTask(store.keptFor(owner)), QList<KeptEdits>{kept});
    }

    // Signing out over a page's unsaved edits asks first: "Keep editing" stays signed in with them,
    // "Discard changes" signs out.
    void signingOutWithUnsavedEditsAsksFirst_data() {
        QTest::addColumn<bool>("discard");
        QTest::newRow("keep editing") << false;
        QTest::newRow("discard changes") << true;
    }
    void signingOutWithUnsavedEditsAsksFirst() {
        QFETCH(bool, discard);
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        auto shell = showShell();
        // The widget becomes a child of the shell, which then owns it. It is not set as the page;
        // being inside the shell is enough for its edits to be asked about.
        new HeldEdits(shell.get());
        auto* strip = qobject_cast<HeaderStrip*>(shell->headerStrip());
        QWidget* signOut = strip->part(QStringLiteral("signOut"));
        QTest::mouseClick(signOut, Qt::LeftButton, {}, QPoint(signOut->width() / 2, signOut->height() / 2));
        // The question may open after the click has been handled, so it is waited for before its
        // pointer is taken.
        QTRY_VERIFY(ConfirmationDialog::current(shell.get()));
        ConfirmationDialog* question = ConfirmationDialog::current(shell.get());
        QCOMPARE(
            question->text(),
            QStringLiteral("Not saved yet: the marks of Grade 10 - Section A. Signing out discards them."));
        QTest::mouseClick(discard ? question->yesButton() : question->noButton(), Qt::LeftButton);
        if (discard) {
            // Discarding has two effects that need not come at the same moment, the move to the
            // sign-in page and the end of the session, so each is waited for.
            QTRY_COMPARE(appRouter().location().path, QStringLiteral("/auth"));
            QTRY_VERIFY(!f.bloc().session());
            return;
        }
        // Waits until the question has closed, which means that the answer was taken. Checking the
        // route and session earlier would prove nothing, as they are unchanged while it is open.
        QTRY_VERIFY(!ConfirmationDialog::current(shell.get()));
        QCOMPARE(appRouter().location().path, QStringLiteral("/"));
        QVERIFY(f.bloc().session());
    }

    void shortcutLeadsToDestinationOrDenial_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<bool>("platformMode");
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<QString>("location"); // after the key
        QTest::addColumn<QString>("snack");    // "" for none
        const auto ctrl = [](Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); };
        // %1 is the module and %2 the role, so "Fees" and "teacher" give "Access Denied: Fees
        // module is disabled and inaccessible for teacher." A refused key leaves the location at
        // "/".
        const QString denied =
            QStringLiteral("Access Denied: %1 module is disabled and inaccessible for %2.");
        QTest::newRow("Ctrl+2 students for a teacher")
            << "teacher" << false << false << ctrl(Qt::Key_2) << "/students"
            << "";
        QTest::newRow("Ctrl+3 attendance for a teacher")
            << "teacher" << false << false << ctrl(Qt::Key_3) << "/attendance"
            << "";
        QTest::newRow("Ctrl+4 fees refused to a teacher")
            << "teacher" << false << false << ctrl(Qt::Key_4) << "/" << denied.arg("Fees", "teacher");
        QTest::newRow("Ctrl+4 fees for an accountant")
            << "accountant" << false << false << ctrl(Qt::Key_4) << "/fees"
            << "";
        QTest::newRow("Ctrl+5 exams refused to an accountant")
            << "accountant" << false << false << ctrl(Qt::Key_5) << "/" << denied.arg("Exams", "accountant");
        QTest::newRow("Ctrl+6 library for a librarian")
            << "librarian" << false << false << ctrl(Qt::Key_6) << "/library"
            << "";
        // A digit from the keypad carries KeypadModifier as well, which makes it a different
        // combination from the Ctrl+2 in the first row.
        QTest::newRow("Ctrl with keypad 2 is not bound")
            << "teacher" << false << false
            << QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_2) << "/"
            << "";
        QTest::newRow("Ctrl+7 is not bound") << "teacher" << false << false << ctrl(Qt::Key_7) << "/"
                                             << "";
        // If this were taken for Ctrl+R, the refresh message would be showing, so the empty snack
        // text is what decides the row.
        QTest::newRow("Ctrl+Shift+R is not refresh")
            << "teacher" << false << false
            << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R) << "/"
            << "";
        QTest::newRow("Ctrl+S where nothing saves") << "teacher" << false << false << ctrl(Qt::Key_S) << "/"
                                                    << "Nothing to save on this page.";
        QTest::newRow("platform Ctrl+1 goes home") << "super_admin" << true << true << ctrl(Qt::Key_1) << "/"
                                                   << "";
        // Ctrl+4 leads to the fees in the school frame. In platform mode it does nothing, and says
        // nothing either: this is no refusal, so no denial is shown.
        QTest::newRow("platform Ctrl+4 has no entry")
            << "super_admin" << true << true << ctrl(Qt::Key_4) << "/"
            << "";
    }
    void shortcutLeadsToDestinationOrDenial() {
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        QFETCH(bool, platformMode);
        QFETCH(QKeyCombination, keys);
        ShellFixture f(sessionFor(role, superuser));
        // Set before the shell is made, so it opens in the right frame and no switch is going on
        // when the key arrives.
        PlatformModeController::setPlatformMode(platformMode);
        auto shell = showShell();
        QTest::keyClick(shell.get(), keys.key(), keys.keyboardModifiers());
        // Compared without waiting: the route and the message are settled while the key press is
        // handled.
        QTEST(appRouter().location().location, "location");
        QTEST(snackText(shell.get()), "snack");
    }

    // A page that saves with Ctrl+S gets the key wherever the focus is in the frame (here on the
    // sidebar, where the shell's own shortcut takes it), once per press, and the shell adds no word
    // of its own about a save it did not make.
    void ctrlSReachesThePageThatSaves() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        auto shell = showShell();
        auto* page = new SavingPage;
        shell->setPage(page, RouteLocation::parse(QStringLiteral("/exams")));
        auto* entry = shell->schoolSidebar()->findChild<SidebarEntryButton*>();
        // Puts the focus on a widget that has nothing to do with saving, so the key can reach the
        // page just by way of the shell.
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_S, Qt::ControlModifier);
        // Exactly one: 0 would mean that the shell kept the key, and 2 that the page received it
        // both directly and through the shell.
        QCOMPARE(page->saves, 1);
        // An empty text also rules out "Nothing to save on this page.", which the same key brings
        // up when no page saves.
        QCOMPARE(snackText(shell.get()), QString());
    }

    // The two keys are alternatives for one dialog, so both rows expect the same name.
    void searchKeysOpenTheRecordSearch_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F);
        QTest::newRow("Ctrl+K") << int(Qt::Key_K);
    }
    void searchKeysOpenTheRecordSearch() {
        QFETCH(int, key);
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        auto shell = showShell();
        QTest::keyClick(shell.get(), Qt::Key(key), Qt::ControlModifier);
        QTRY_COMPARE(openDialogName(shell.get()), QStringLiteral("GlobalSearchDialog"));
        closeOpenDialogs(shell.get());
    }

    void shortcutsOpenDialogsAndToggleBothSidebars() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        auto shell = showShell();
        QTest::keyClick(shell.get(), Qt::Key_F1);
        // The cast fails for another kind of sheet and for none at all, so the check after it
        // covers both cases.
        auto* sheet = qobject_cast<KeyboardShortcutsDialog*>(OverlayDialog::openDialog(shell.get()));
        QVERIFY(sheet);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!OverlayDialog::openDialog(shell.get()));
        // The closed sheet had the keys until now, so focus is given back to the shell before its
        // next shortcut is tried.
        shell->setFocus();

        // The two flags have opposite senses: expanded true and collapsed false both mean open.
        // One Ctrl+B has to turn both, or the two sidebars would disagree after a change of frame.
        QVERIFY(shell->state().isSidebarExpanded());
        QVERIFY(!shell->state().isAdminSidebarCollapsed());
        QTest::keyClick(shell.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!shell->state().isSidebarExpanded());
        QVERIFY(shell->state().isAdminSidebarCollapsed());
        // The width aimed at is compared and not the present one, so there is no need to wait for
        // the sidebar to get there: 68 when collapsed, 252 when expanded.
        QCOMPARE(shell->schoolSidebar()->targetWidth(), 68);
        QTest::keyClick(shell.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(shell->state().isSidebarExpanded());
        QVERIFY(!shell->state().isAdminSidebarCollapsed());
        QCOMPARE(shell->schoolSidebar()->targetWidth(), 252);
    }

    // An entry clicked over unsaved edits is marked at once; kept editing, the mark goes back to the
    // page that stays.
    void keptEditsKeepTheSidebarMark() {
        ShellFixture f(sessionFor(QStringLiteral("accountant")));
        auto shell = showShell();
        SchoolErpSidebar* sidebar = shell->schoolSidebar();
        shell->setPage(new QWidget, RouteLocation::parse(QStringLiteral("/")));
        // The key is noted and not written out, since what matters is that the same one returns.
        // It must differ from "fees", or the click below would change nothing.
        const QString marked = sidebar->activeKey();
        QVERIFY(marked != QStringLiteral("fees"));
        LeaveGuard guard;
        // Reports edits whatever the destination is, so leaving the page brings the question,
        // which keepEditing() answers with no.
        guard.dropped = [](const RouteLocation&, const RouteDefinition*) {
            return QStringList{QStringLiteral("the typed marks")};
        };
        guard.ask = &keepEditing;
        appRouter().setLeaveGuard(std::move(guard));
        // The router outlives this test. The scope guard takes the leave guard out even when a
        // failing check returns early; otherwise later tests could not navigate freely.
        const auto noGuard = qScopeGuard([] { appRouter().setLeaveGuard({}); });

        QTest::mouseClick(sidebar->entryButton(QStringLiteral("fees")), Qt::LeftButton);

        // The mark may be put back by a posted event after the refusal, so those are delivered
        // before the key is compared.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(appRouter().location().location, QStringLiteral("/"));
        QCOMPARE(sidebar->activeKey(), marked);
    }

    void sidebarFollowsTheRouteAndDeniesLockedEntries() {
        ShellFixture f(sessionFor(QStringLiteral("accountant")));
        auto shell = showShell();
        SchoolErpSidebar* sidebar = shell->schoolSidebar();
        // The query does not disturb the match: /classes?tab=approvals still belongs to the entry
        // for the academic structure.
        shell->setPage(new QWidget, RouteLocation::parse(QStringLiteral("/classes?tab=approvals")));
        QCOMPARE(sidebar->activeKey(), QStringLiteral("academic_structure"));
        // The sidebar lists no entry for the synchronisation centre, so none is highlighted.
        shell->setPage(new QWidget, RouteLocation::parse(QStringLiteral("/sync_center")));
        QCOMPARE(sidebar->activeKey(), QString());

        SidebarEntryButton* attendance = sidebar->entryButton(QStringLiteral("attendance"));
        // A locked entry stays in the list and can be clicked; its label says that it is locked,
        // and the click explains why.
        QCOMPARE(attendance->displayLabel(), QStringLiteral("Attendance (Locked)"));
        QTest::mouseClick(attendance, Qt::LeftButton);
        QCOMPARE(
            snackText(shell.get()),
            QStringLiteral("Access Denied: Attendance module is disabled and inaccessible for accountant."));
        QCOMPARE(sidebar->activeKey(), QString()); // a refused tap moves no highlight
        // Still "/", because setPage() above changed the page shown and the highlight but not the
        // router's location.
        QCOMPARE(appRouter().location().location, QStringLiteral("/"));

        QTest::mouseClick(sidebar->entryButton(QStringLiteral("fees")), Qt::LeftButton);
        QCOMPARE(sidebar->activeKey(), QStringLiteral("fees"));
        QCOMPARE(appRouter().location().location, QStringLiteral("/fees"));
    }

    void quickFindRoutesFromTheSidebar() {
        ShellFixture f(sessionFor(QStringLiteral("accountant")));
        auto shell = showShell();
        auto* box = qobject_cast<ClickableFrame*>(shell->schoolSidebar()->part(QStringLiteral("quickFind")));
        QVERIFY(box);
        box->click();
        auto* dialog = qobject_cast<QuickFindDialog*>(OverlayDialog::openDialog(shell.get()));
        QVERIFY(dialog);
        QVERIFY(dialog->searchBox()->text().isEmpty());
        // What is typed need not be the name of an entry: "coffee", which has "fee" in it, leads
        // to /fees on Return.
        QTest::keyClicks(dialog->searchBox(), QStringLiteral("coffee"));
        QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
        QVERIFY(dialog->isFinished());
        QCOMPARE(appRouter().location().location, QStringLiteral("/fees"));

        // The "Platform Admin" chip sets the flag, but a school user stays in the school frame.
        box = qobject_cast<ClickableFrame*>(shell->schoolSidebar()->part(QStringLiteral("quickFind")));
        box->click();
        dialog = qobject_cast<QuickFindDialog*>(OverlayDialog::openDialog(shell.get()));
        QTest::mouseClick(dialog->chipButtons().last(), Qt::LeftButton);
        // The flag and the frame are checked apart: the chip turns the flag on, but the frame also
        // depends on who is signed in. init() turns it off again for the next test.
        QVERIFY(PlatformModeController::isPlatformMode());
        QCOMPARE(appRouter().location().location, QStringLiteral("/"));
        QVERIFY(shell->schoolSidebar());
        QVERIFY(!shell->platformSidebar());
    }

    // Each row names an entry and the object name of the dialog it opens. The snack column is
    // empty throughout, so a message, such as a refusal, fails the row.
    void platformSidebarEntriesOpenTheirDialogs_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("snack");
        QTest::newRow("tenants") << "tenants"
                                 << "TenantsDirectoryDialog"
                                 << "";
        QTest::newRow("applications") << "applications"
                                      << "ApplicationsDialog"
                                      << "";
        QTest::newRow("lifecycle") << "lifecycle"
                                   << "SchoolsLifecycleDialog"
                                   << "";
        QTest::newRow("change requests") << "change_requests"
                                         << "ChangeRequestsDialog"
                                         << "";
        QTest::newRow("cms pages") << "cms_pages"
                                   << "CmsPagesDialog"
                                   << "";
        QTest::newRow("announcements") << "announcements"
                                       << "AnnouncementDialog"
                                       << "";
        QTest::newRow("tickets") << "tickets"
                                 << "SupportTicketsDialog"
                                 << "";
        QTest::newRow("errors") << "errors"
                                << "ErrorReportDialog"
                                << "";
        QTest::newRow("inquiries") << "inquiries"
                                   << "InquiriesDialog"
                                   << "";
        QTest::newRow("analytics") << "analytics"
                                   << "AnalyticsDialog"
                                   << "";
        QTest::newRow("audit") << "audit"
                               << "AuditLogsDialog"
                               << "";
    }
    void platformSidebarEntriesOpenTheirDialogs() {
        QFETCH(QString, key);
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        PlatformModeController::setPlatformMode(true);
        auto shell = showShell();
        SuperAdminSidebar* sidebar = shell->platformSidebar();
        QVERIFY(sidebar);
        QTest::mouseClick(sidebar->entryButton(key), Qt::LeftButton);
        // The highlight moves during the click itself, while the dialog may open a little later
        // and is waited for.
        QCOMPARE(sidebar->activeKey(), key);
        QFETCH(QString, dialog);
        QTRY_COMPARE(openDialogName(shell.get()), dialog);
        QTEST(snackText(shell.get()), "snack");
        closeOpenDialogs(shell.get());
        // The highlight stays on the entry after its dialog has closed.
        QCOMPARE(sidebar->activeKey(), key);
        // These entries open dialogs over the page, so the router has to stay where it was.
        QCOMPARE(appRouter().location().location, QStringLiteral("/"));
    }

    // Part names belong to a sidebar: "switchSchool" and "settings" are tried in both, "header"
    // and "campus" in the school one, and "tenantRow" in the platform one. The first column says
    // which sidebar is asked.
    void sidebarContextPartsOpenTheirDialogs_data() {
        QTest::addColumn<bool>("platformView");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("school header block") << false << "header"
                                             << "TenantsDirectoryDialog";
        QTest::newRow("school switch link") << false << "switchSchool"
                                            << "TenantsDirectoryDialog";
        QTest::newRow("school campus line") << false << "campus"
                                            << "CampusPickerDialog";
        QTest::newRow("school settings") << false << "settings"
                                         << "AppSettingsDialog";
        QTest::newRow("platform switch link") << true << "switchSchool"
                                              << "TenantsDirectoryDialog";
        QTest::newRow("platform tenant row") << true << "tenantRow"
                                             << "TenantsDirectoryDialog";
        QTest::newRow("platform settings") << true << "settings"
                                           << "AppSettingsDialog";
    }
    void sidebarContextPartsOpenTheirDialogs() {
        QFETCH(bool, platformView);
        QFETCH(QString, part);
        // A super administrator is signed in for all rows, because the platform frame is open to
        // that user and the school frame can be shown to the same one.
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        PlatformModeController::setPlatformMode(platformView);
        auto shell = showShell();
        QWidget* widget =
            platformView ? shell->platformSidebar()->part(part) : shell->schoolSidebar()->part(part);
        QVERIFY(widget);
        // The click lands 8 pixels from the left edge at half height, so where it falls does not
        // depend on how wide the part is.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
        QFETCH(QString, dialog);
        QTRY_COMPARE(openDialogName(shell.get()), dialog);
        closeOpenDialogs(shell.get());
    }

    void headerStripButtonsReachTheShell_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("search") << "searchIcon"
                                << "GlobalSearchDialog";
        QTest::newRow("help") << "help"
                              << "KeyboardShortcutsDialog";
        QTest::newRow("settings") << "settings"
                                  << "AppSettingsDialog";
        QTest::newRow("about") << "about"
                               << "AboutProductDialog";
    }
    void headerStripButtonsReachTheShell() {
        QFETCH(QString, part);
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        auto shell = showShell();
        auto* strip = qobject_cast<HeaderStrip*>(shell->headerStrip());
        QVERIFY(strip);
        QWidget* button = strip->part(part);
        // The pointer is tested first, so an unknown part name fails here instead of crashing. A
        // hidden button fails too, since a user could not click it.
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
        QFETCH(QString, dialog);
        QTRY_COMPARE(openDialogName(shell.get()), dialog);
        closeOpenDialogs(shell.get());
    }

    void headerBellPushesNotificationsAndRecountsAfterLeaving() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        f.backend.on("GET", "/api/v1/notifications/unread-count/",
                     FakeResponse::json(200, R"({"unread_count":2})"));
        auto shell = showShell();
        QTRY_COMPARE(shell->state().unreadNotificationsCount(), std::optional<int>(2));
        auto* strip = qobject_cast<HeaderStrip*>(shell->headerStrip());
        // The server's count drops to 0 while the shell still shows 2, so the moment at which the
        // shell reads again can be seen.
        f.backend.on("GET", "/api/v1/notifications/unread-count/",
                     FakeResponse::json(200, R"({"unread_count":0})"));
        // The number of reads so far, including those made at opening; the check below expects it
        // unchanged after the bell.
        const int asked = f.backend.count("GET", "/api/v1/notifications/unread-count/");
        QTest::mouseClick(strip->part(QStringLiteral("bell")), Qt::LeftButton);
        QCOMPARE(appRouter().location().location, QStringLiteral("/notifications"));
        // Going to the notifications must not read the count yet. The count is taken ahead of a
        // later request, so a read that was started by the click would be included.
        QCOMPARE(
            SentBeforeALaterRequest(f.backend, f.client).count("GET", "/api/v1/notifications/unread-count/"),
            asked);
        // Leaving the notifications is what starts the new read, and the shell's count goes from 2
        // to 0.
        appRouter().go(QStringLiteral("/"));
        QTRY_COMPARE(shell->state().unreadNotificationsCount(), std::optional<int>(0));
    }

    void platformSidebarBadgesAndWayBack() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        // The three figures cover both cases of a badge: 3 pending applications and 2 inquiries
        // are shown as numbers, while 0 support tickets leaves the badge empty.
        f.backend.on("GET", "/api/v1/reports/super-admin/",
                     FakeResponse::json(200,
                                        R"({"summary":{"schools":{"total":4},"applications":{"pending":3}},)"
                                        R"("support_tickets":0,"contact_inquiries":2})"));
        PlatformModeController::setPlatformMode(true);
        auto shell = showShell();
        QTRY_VERIFY(shell->state().knownPlatformOverview().has_value());
        SuperAdminSidebar* sidebar = shell->platformSidebar();
        QVERIFY(sidebar);
        QCOMPARE(sidebar->entryButton(QStringLiteral("applications"))->badgeText(), QStringLiteral("3"));
        QCOMPARE(sidebar->entryButton(QStringLiteral("tickets"))->badgeText(), QString());
        QCOMPARE(sidebar->entryButton(QStringLiteral("inquiries"))->badgeText(), QStringLiteral("2"));
        QCOMPARE(sidebar->categoryTitles(), QStringList({"CORE PLATFORM", "SAAS & BILLING", "CONTENT & CMS",
                                                         "SUPPORT & DESK", "GOVERNANCE & REPORTS"}));

        auto* back = qobject_cast<ClickableFrame*>(sidebar->part(QStringLiteral("schoolDashboard")));
        // The link back turns the flag off during the click; the frame may be exchanged
        // afterwards, so the school sidebar is waited for.
        back->click();
        QVERIFY(!PlatformModeController::isPlatformMode());
        QTRY_VERIFY(shell->schoolSidebar());
        QVERIFY(!shell->platformSidebar());
    }

    // The sidebars' badges and the bell show counts only while they are known: a refresh that
    // fails marks them as unknown in both sidebars, and the support desk then says its figures are
    // unknown.
    void badgesFollowTheirReads() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        f.backend.on("GET", "/api/v1/reports/super-admin/",
                     FakeResponse::json(200,
                                        R"({"summary":{"schools":{"total":12},"applications":{"pending":4}},)"
                                        R"("support_tickets":2,"contact_inquiries":0})"));
        f.backend.on("GET", "/api/v1/notifications/unread-count/",
                     FakeResponse::json(200, R"({"unread_count":3})"));
        PlatformModeController::setPlatformMode(true);
        auto shell = showShell();
        QTRY_COMPARE(shell->state().unreadNotificationsCount(), std::optional<int>(3));
        QTRY_VERIFY(shell->state().knownPlatformOverview().has_value());
        SuperAdminSidebar* sidebar = shell->platformSidebar();
        auto* strip = qobject_cast<HeaderStrip*>(shell->headerStrip());
        QCOMPARE(sidebar->entryButton(QStringLiteral("applications"))->badgeText(), QStringLiteral("4"));
        QCOMPARE(sidebar->entryButton(QStringLiteral("tickets"))->badgeText(), QStringLiteral("2"));
        QVERIFY(strip->part(QStringLiteral("badge"))->isVisibleTo(strip));

        // The dashboard report fails along with the other two, so no other read can supply a
        // figure that the platform report no longer gives.
        for (const char* path : {"/api/v1/reports/super-admin/", "/api/v1/reports/dashboard/",
                                 "/api/v1/notifications/unread-count/"})
            f.backend.on("GET", path, FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        QTest::keyClick(shell.get(), Qt::Key_F5);
        QTRY_VERIFY(snackText(shell.get()).startsWith(QStringLiteral("Live data refresh failed")));
        // Fetched again instead of relying on the pointer from before the refresh.
        sidebar = shell->platformSidebar();
        // The dash stands for "not known" and differs from an empty badge, which means a known
        // zero. The inquiries were 0 before and get the dash now as well.
        QCOMPARE(sidebar->entryButton(QStringLiteral("applications"))->badgeText(), QStringLiteral("\u2014"));
        QCOMPARE(sidebar->entryButton(QStringLiteral("tickets"))->badgeText(), QStringLiteral("\u2014"));
        QCOMPARE(sidebar->entryButton(QStringLiteral("inquiries"))->badgeText(), QStringLiteral("\u2014"));
        // The bell's count is not known now, which is not none.
        QVERIFY(strip->part(QStringLiteral("badge"))->isVisibleTo(strip));
        // The cast is unchecked and relies on the badge being a QLabel.
        QCOMPARE(static_cast<QLabel*>(strip->part(QStringLiteral("badge")))->text(),
                 QStringLiteral("\u2014"));
        QTest::mouseClick(sidebar->entryButton(QStringLiteral("tickets")), Qt::LeftButton);
        QTRY_COMPARE(openDialogName(shell.get()), QStringLiteral("SupportTicketsDialog"));
        // "2 total" would be the old figure, and a text starting with "Zero" would claim that
        // there are no tickets. Neither may be shown while the number is unknown.
        for (const QLabel* label : OverlayDialog::openDialog(shell.get())->findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(QLatin1String("2 total")) && !label->text().startsWith("Zero"),
                     qPrintable(label->text()));
        closeOpenDialogs(shell.get());

        // The school sidebar lists the applications too, and does not keep the old count.
        PlatformModeController::setPlatformMode(false);
        QTRY_VERIFY(shell->schoolSidebar());
        SidebarEntryButton* applications =
            shell->schoolSidebar()->entryButton(QStringLiteral("school_applications"));
        QVERIFY(applications);
        QCOMPARE(applications->badgeText(), QStringLiteral("\u2014"));
    }

    void narrowFrameBadgeAndDrawer() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        f.backend.on("GET", "/api/v1/notifications/unread-count/",
                     FakeResponse::json(200, R"({"unread_count":0})"));
        // 480 is below the breakpoint at 600, so this shell has an app bar and a drawer in place
        // of the header strip and the fixed sidebar.
        auto shell = showShell(480, 700);
        QWidget* badge = shell->appBarPart(QStringLiteral("badge"));
        QVERIFY(badge);
        // A hidden badge could also mean that the count has not been read yet. Waiting for the
        // known 0 makes sure that it is the zero that hides it.
        QTRY_COMPARE(shell->state().unreadNotificationsCount(), std::optional<int>(0));
        QVERIFY(!badge->isVisible());
        f.backend.on("GET", "/api/v1/notifications/unread-count/",
                     FakeResponse::json(200, R"({"unread_count":3})"));
        QTest::mouseClick(qobject_cast<QAbstractButton*>(shell->appBarPart(QStringLiteral("notifications"))),
                          Qt::LeftButton);
        QCOMPARE(appRouter().location().location, QStringLiteral("/notifications"));
        // The same badge widget is used again after the read: it goes from hidden at 0 to showing
        // "3", without the frame being built anew.
        QTRY_COMPARE(shell->state().unreadNotificationsCount(), std::optional<int>(3));
        QVERIFY(badge->isVisible());
        QCOMPARE(qobject_cast<QLabel*>(badge)->text(), QStringLiteral("3"));

        QTest::mouseClick(qobject_cast<QAbstractButton*>(shell->appBarPart(QStringLiteral("menu"))),
                          Qt::LeftButton);
        QVERIFY(shell->isDrawerOpen());
        // With the drawer open, schoolSidebar() gives the sidebar in it. It has the full width of
        // 252 and no part for collapsing, unlike one that stands beside the page.
        SchoolErpSidebar* drawerSidebar = shell->schoolSidebar();
        QCOMPARE(drawerSidebar->targetWidth(), 252);
        QVERIFY(!drawerSidebar->part(QStringLiteral("collapse")));
        // Choosing an entry does two things at once: it changes the route and closes the drawer,
        // which would otherwise cover the page just opened.
        QTest::mouseClick(drawerSidebar->entryButton(QStringLiteral("students_parents")), Qt::LeftButton);
        QCOMPARE(appRouter().location().location, QStringLiteral("/students"));
        QVERIFY(!shell->isDrawerOpen());
    }
};

// The .moc include after this line belongs to the test class, whose Q_OBJECT macro stands in a
// source file and not in a header.
QTEST_MAIN(DesktopShellTest)
#include "tst_DesktopShell.moc"
