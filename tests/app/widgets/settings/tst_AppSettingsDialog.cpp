/*
 * Drives the settings dialog by simulated clicks and direct calls, and checks which server address
 * it selects, applies and stores, how its connection test reports, and what the theme, update and
 * security parts show. A test usually registers services over a store in memory, opens the dialog
 * over the window made in init(), acts, and closes it with reject(). The address in use, the theme
 * and the service locator are shared by the whole process, so init() and cleanup() put them back
 * between tests. Results that come from a coroutine are awaited or polled with QTRY macros; the
 * others are compared at once.
 */
#include "app/widgets/settings/AppSettingsDialog.h"
#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/updater/AppUpdateService.h"
#include "features/updater/presentation/AppUpdatePrompt.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"
#include "support/MemoryStorageServices.h"
#include "support/TestAppDir.h"
#include "ui/theme/AppThemeController.h"
#include "ui/widgets/SnackBar.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The shared client and secure storage in the service locator, over a store in memory.
struct Services {
    // Holds the address of what registerMemoryStorageServices() returned and does not own it.
    // Tests reach through it to count writes and to make them fail.
    MemorySecureStore* store = nullptr;

    // The save is awaited, so a given address is already in storage when a test opens the dialog.
    // With no argument nothing is saved, and stored() starts without a value.
    explicit Services(std::optional<QString> storedServer = std::nullopt) {
        store = &registerMemoryStorageServices();
        if (storedServer)
            awaitTask(sl<SecureStorageService>().saveServerUrl(*storedServer));
    }
    // Empties the whole locator, not just the storage entries, so a test must finish its sl<>()
    // lookups while its Services object is alive.
    ~Services() { ServiceLocator::instance().reset(); }
    std::optional<QString> stored() { return awaitTask(sl<SecureStorageService>().getServerUrl()); }
};

// Gives one bool per frame in the order passed, so a test can compare a whole row: {false, true}
// means that the second card alone is selected. A frame without the property reads as false,
// because an invalid QVariant converts to false.
QList<bool> selection(const QList<QFrame*>& frames) {
    QList<bool> selected;
    for (QFrame* frame : frames)
        selected << frame->property("selected").toBool();
    return selected;
}

} // namespace

class TestAppSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The base URL and the theme are static, so a
    // value left by an earlier test would change what the next dialog shows as selected.
    void init() {
        ApiConstants::resetToDefaults();
        AppThemeController::resetForTests();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1200, 800);
        m_window->show();
    }
    void cleanup() {
        // The window goes first and takes the dialogs parented to it along, so that none is left
        // to react to the resets below.
        m_window.reset();
        ServiceLocator::instance().reset();
        ApiConstants::resetToDefaults();
        AppThemeController::resetForTests();
    }

    void opensOnTheAddressInUseThenTheStoredOne();
    void applyingAPresetTakesEffectAndIsStored();
    void storeFailureKeepsSelectionAndSaysNothing();
    void connectionTestReportsAndSurvivesApply();
    void themeTilesSwitchTheWholeApplication();
    void checkForUpdatesRunsOnlyWithAnUpdateService();
    void securityRowsClaimOnlyWhatIsEnforced();
    void secureStorageRowSaysWhatKeepsTheKey();

private:
    // The dialog gets the window as its parent and is returned as a plain pointer: callers end it
    // with reject() and do not delete it. m_window must exist, which init() ensures.
    AppSettingsDialog* open() {
        auto* dialog = new AppSettingsDialog(m_window.get());
        dialog->open();
        return dialog;
    }

    std::unique_ptr<QWidget> m_window;
};

void TestAppSettingsDialog::opensOnTheAddressInUseThenTheStoredOne() {
    ServiceLocator::instance().reset();
    ApiConstants::setBaseUrl(ApiConstants::cloudApiRoot());
    AppSettingsDialog* dialog = open();
    QCOMPARE(dialog->tabBar()->currentIndex(), 0);
    QCOMPARE(dialog->selectedServerUrl(), ApiConstants::cloudApiRoot());
    // The cards come in the order cloud, failover, so the cloud address gives {true, false}.
    QCOMPARE(selection(dialog->presetCards()), (QList<bool>{true, false}));
    QVERIFY(!dialog->resultBox()->isVisibleTo(dialog));
    dialog->reject();

    // An address in use that is no preset selects nothing; a stored preset address then wins.
    ApiConstants::setBaseUrl(QStringLiteral("http://127.0.0.1:9/api/v1"));
    dialog = open();
    QCOMPARE(selection(dialog->presetCards()), (QList<bool>{false, false}));
    dialog->reject();
    // Storage appears only now, so the two dialogs above opened without it. The address in use is
    // still the one on port 9, which matches no card; a selected failover card can therefore come
    // only from the stored address.
    Services services(ApiConstants::failoverApiRoot());
    dialog = open();
    // The stored address is read by a coroutine, so the selection may change after open() has
    // returned. A plain compare could still see {false, false}.
    QTRY_COMPARE(selection(dialog->presetCards()), (QList<bool>{false, true}));
    dialog->reject();
}

void TestAppSettingsDialog::applyingAPresetTakesEffectAndIsStored() {
    Services services;
    AppSettingsDialog* dialog = open();
    // The dialog opens on tab 0; the cards are clicked with tab 1 in front, as a user would have
    // it.
    dialog->tabBar()->setCurrentIndex(1);
    QTest::mouseClick(dialog->presetCards().at(1), Qt::LeftButton);
    // Both the store and the client are expected to hold the sanitized form, which may differ from
    // the raw constant.
    const QString failover = ApiConstants::sanitizeBaseUrl(ApiConstants::failoverApiRoot());
    QTRY_COMPARE(services.stored(), std::optional<QString>(failover));
    // The client's base URL ends in a slash. One is added just where sanitizing left none, so an
    // address ending in /api/v1 is compared as /api/v1/.
    QCOMPARE(sl<DioClient>().baseUrl(), failover.endsWith('/') ? failover : failover + '/');
    QTRY_COMPARE(selection(dialog->presetCards()), (QList<bool>{false, true}));
    QCOMPARE(SnackBar::current(dialog)->message(),
             QStringLiteral("Server configuration updated successfully."));

    // The selected card applies and confirms again.
    const int writes = services.store->writes;
    // The second confirmation has the same words as the first. Without removing the old bar, the
    // check below could pass on it.
    SnackBar::current(dialog)->deleteLater();
    QTest::mouseClick(dialog->presetCards().at(1), Qt::LeftButton);
    QTRY_COMPARE(services.store->writes, writes + 1);
    // Between the two messages current() can be null, so it is tested before message() is called
    // on it.
    QTRY_VERIFY(SnackBar::current(dialog) &&
                SnackBar::current(dialog)->message() ==
                    QStringLiteral("Server configuration updated successfully."));
    dialog->reject();
}

void TestAppSettingsDialog::storeFailureKeepsSelectionAndSaysNothing() {
    Services services;
    ApiConstants::setBaseUrl(ApiConstants::cloudApiRoot());
    AppSettingsDialog* dialog = open();
    services.store->failWrites = true;
    // Called directly instead of through a click, so that awaitTask returns after the failed write
    // has been dealt with. Only then does the missing snack bar below mean something.
    awaitTask(dialog->applyServerUrl(ApiConstants::failoverApiRoot()));
    // The client uses the new server for this run; the selection and the stored address stay.
    QVERIFY(
        sl<DioClient>().baseUrl().startsWith(ApiConstants::sanitizeBaseUrl(ApiConstants::failoverApiRoot())));
    QCOMPARE(dialog->selectedServerUrl(), ApiConstants::cloudApiRoot());
    QCOMPARE(services.stored(), std::nullopt);
    QVERIFY(!SnackBar::current(dialog));
    dialog->reject();
}

void TestAppSettingsDialog::connectionTestReportsAndSurvivesApply() {
    // Declared before the services and so destroyed after them, which keeps the server there for
    // as long as the client may point at it.
    FakeBackend backend;
    backend.on("GET", "/api/v1/health/", FakeResponse::json(200, R"({"status": "ok"})"));
    Services services(backend.url("/api/v1"));
    AppSettingsDialog* dialog = open();
    // Waits until the stored address has been read; a click before that would test some other
    // server.
    QTRY_COMPARE(dialog->selectedServerUrl(), backend.url("/api/v1"));
    dialog->tabBar()->setCurrentIndex(1);

    QTest::mouseClick(dialog->testButton(), Qt::LeftButton);
    // The click handler sets the busy state before mouseClick() returns, so these three checks
    // need no waiting.
    QVERIFY(dialog->isTesting());
    QVERIFY(!dialog->testButton()->isEnabled());
    QCOMPARE(dialog->testButton()->text(), QStringLiteral("Testing..."));
    QTRY_VERIFY(!dialog->isTesting());
    QCOMPARE(dialog->pingSuccess(), std::optional<bool>(true));
    QVERIFY(dialog->pingMessage()->startsWith(QStringLiteral("Connected • Latency: ")));
    QVERIFY(dialog->resultBox()->isVisibleTo(dialog));

    // Applying another server keeps the last result on screen until the next test.
    awaitTask(dialog->applyServerUrl(ApiConstants::failoverApiRoot()));
    QCOMPARE(dialog->pingSuccess(), std::optional<bool>(true));

    // A 2xx answer is not enough: 202 counts as a failed test, and the message names the status
    // because the server did answer.
    backend.on("GET", "/api/v1/health/", FakeResponse::json(202, "{}"));
    awaitTask(dialog->applyServerUrl(backend.url("/api/v1")));
    awaitTask(dialog->pingServer());
    QCOMPARE(dialog->pingSuccess(), std::optional<bool>(false));
    QCOMPARE(dialog->pingMessage(), std::optional<QString>("HTTP 202 responded"));

    // Any failure, an error status included, reads as unreachable.
    backend.on("GET", "/api/v1/health/", FakeResponse::json(503, "{}"));
    awaitTask(dialog->pingServer());
    QCOMPARE(dialog->pingMessage(), std::optional<QString>("Connection timed out or server unreachable"));
    // Bounds the wait at 300 ms in case port 1 neither accepts nor refuses the connection.
    dialog->setTestTimeout(300ms);
    awaitTask(dialog->applyServerUrl(QStringLiteral("http://127.0.0.1:1/api/v1")));
    awaitTask(dialog->pingServer());
    QCOMPARE(dialog->pingMessage(), std::optional<QString>("Connection timed out or server unreachable"));
    dialog->reject();
}

void TestAppSettingsDialog::themeTilesSwitchTheWholeApplication() {
    ServiceLocator::instance().reset();
    AppSettingsDialog* dialog = open();
    // Tile 0 is the system default, selected after the reset in init(), and tile 2 is dark.
    QCOMPARE(selection(dialog->themeTiles()), (QList<bool>{true, false, false}));
    QTest::mouseClick(dialog->themeTiles().at(2), Qt::LeftButton);
    QCOMPARE(AppThemeController::themeMode(), ThemeMode::Dark);
    QCOMPARE(selection(dialog->themeTiles()), (QList<bool>{false, false, true}));
    QCOMPARE(dialog->footerLabel()->text(), QStringLiteral("Active Theme: Dark Theme"));
    QTest::mouseClick(dialog->themeTiles().at(0), Qt::LeftButton);
    // What stands in the brackets after "System Default" is not set by this test, so the footer is
    // compared with the controller's own label and then by its beginning.
    QCOMPARE(dialog->footerLabel()->text(),
             QStringLiteral("Active Theme: ") + AppThemeController::currentThemeLabel());
    QVERIFY(dialog->footerLabel()->text().startsWith(QLatin1String("Active Theme: System Default (")));
    QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
    QVERIFY(dialog->isFinished());
}

void TestAppSettingsDialog::checkForUpdatesRunsOnlyWithAnUpdateService() {
    ServiceLocator::instance().reset();
    QList<QWidget*> contexts;
    // Records the widget a notice is meant for instead of showing the notice. The lambda refers to
    // the local list, so the presenter has to be taken out before the test returns.
    AppUpdatePrompt::setNoticePresenter([&contexts](QWidget* context, const QString&,
                                                    AppUpdatePrompt::NoticeKind,
                                                    auto) { contexts << context; });
    AppSettingsDialog* dialog = open();
    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    QVERIFY(contexts.isEmpty());

    // The services are registered while the dialog is already open. That the same button now works
    // shows that the lookup is made at the click, not when the dialog is built.
    Services services;
    ServiceLocator::instance().registerLazySingleton<AppUpdateService>(
        [] { return std::make_unique<AppUpdateService>(sl<DioClient>()); });
    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    // value(0) gives a null pointer for an empty list, so a missing notice fails the compare
    // instead of running past the end.
    QCOMPARE(contexts.value(0), dialog);
    QVERIFY(!dialog->isFinished());
    AppUpdatePrompt::setNoticePresenter({});
    dialog->reject();
}

void TestAppSettingsDialog::securityRowsClaimOnlyWhatIsEnforced() {
    AppSettingsDialog* dialog = open();
    QStringList texts;
    // findChildren() searches the whole tree, so labels on tabs that are not in front are read
    // too.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    // Certificates are validated against the system's authorities; nothing pins them.
    QVERIFY(texts.contains(QStringLiteral("SSL / TLS Certificate Validation")));
    QVERIFY(texts.contains(QStringLiteral("Enforced (system certificate authorities)")));
    for (const QString& text : std::as_const(texts))
        QVERIFY2(!text.contains(QStringLiteral("Pinning"), Qt::CaseInsensitive), qPrintable(text));
    dialog->reject();
}

// The test runs without a session bus, so the store keeps its key in a file; the row says so once
// the store has been used, and says that it does not know before.
void TestAppSettingsDialog::secureStorageRowSaysWhatKeepsTheKey() {
    TestAppDir dir;
    ServiceLocator::instance().registerLazySingleton<SecureKeyValueStore>(
        [&dir] { return std::make_unique<FileSecureKeyValueStore>(dir.path()); });
    // Each call opens a new dialog, so the two checks see the row as it is built before and after
    // the write, not a row refreshed in place.
    const auto rowTexts = [this] {
        AppSettingsDialog* dialog = open();
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        dialog->reject();
        return texts;
    };
    QVERIFY(rowTexts().contains(QStringLiteral("Not known until the store is first used")));

    // The pair has no meaning; using the store once is what settles where its key is kept.
    sl<SecureKeyValueStore>().write(QStringLiteral("k"), QStringLiteral("v"));
    QVERIFY(rowTexts().contains(QStringLiteral("AES-256-GCM, key in a file beside it (no desktop keyring)")));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestAppSettingsDialog)
#include "tst_AppSettingsDialog.moc"
