/*
 * Drives the theme controller through what can decide its mode: a stored value, a brightness
 * probe, a fake desktop colour scheme and direct calls. Results are read back from themeMode(),
 * isDarkMode(), the labels, the signals and the fake store's counters. The controller is static
 * and keeps its state between tests, so init() has to reset it and install fresh inputs before
 * each one. Further tests check the theme colours, the icon lookups and the platform mode
 * notifier, none of which depend on the stored mode.
 */
#include "core/di/ServiceLocator.h"
#include "core/navigation/PlatformModeController.h"
#include "core/storage/SecureStorageService.h"
#include "support/AwaitTask.h"
#include "support/EventTurns.h"
#include "support/FakeColorScheme.h"
#include "support/MemoryStorageServices.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class AppThemeControllerTest : public QObject {
    Q_OBJECT

    MemorySecureStore* m_store = nullptr;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The probe is set after the
    // reset, so the reset cannot undo it, and it reports light unless a test replaces it. m_store
    // only points at the registered store and does not own it.
    void init() {
        AppThemeController::resetForTests();
        AppThemeController::setPlatformBrightnessProbe([] { return false; });
        m_store = &registerMemoryStorageServices();
    }

    void loadsTheStoredMode_data() {
        QTest::addColumn<QString>("stored"); // "<none>" for no entry
        QTest::addColumn<int>("expected");
        QTest::newRow("dark") << "dark" << int(ThemeMode::Dark);
        QTest::newRow("light") << "light" << int(ThemeMode::Light);
        QTest::newRow("system") << "system" << int(ThemeMode::System);
        QTest::newRow("capitalised is not dark") << "Dark" << int(ThemeMode::System);
        QTest::newRow("anything else") << "sepia" << int(ThemeMode::System);
        QTest::newRow("nothing stored") << "<none>" << int(ThemeMode::System);
        QTest::newRow("empty stored") << "" << int(ThemeMode::System);
    }
    void loadsTheStoredMode() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        if (stored != "<none>")
            m_store->values.insert("orvo_theme_mode", stored);
        // Counted after the entry is put in place, so that a difference can only come from the
        // load itself.
        const int writesBefore = m_store->writes;
        awaitTask(AppThemeController::loadSavedThemeMode());
        QCOMPARE(int(AppThemeController::themeMode()), expected);
        QCOMPARE(m_store->writes, writesBefore); // loading never writes
    }

    // A failing read still lets the load task finish, and the mode afterwards is the same as with
    // nothing stored.
    void unreadableStoreLeavesSystem() {
        m_store->failReads = true;
        awaitTask(AppThemeController::loadSavedThemeMode());
        QCOMPARE(AppThemeController::themeMode(), ThemeMode::System);
    }

    // The probe says dark here, so System shows as dark and the first toggle has to land on Light,
    // not on Dark. The second toggle then goes from Light to Dark, which makes two mode changes in
    // all.
    void setStoresAndToggleGoesOppositeToThePlatform() {
        AppThemeController::setPlatformBrightnessProbe([] { return true; });
        QSignalSpy modes(&AppThemeController::notifier(), &AppThemeController::themeModeChanged);
        QVERIFY(AppThemeController::isDarkMode());
        QCOMPARE(AppThemeController::currentThemeLabel(), QStringLiteral("System Default (Dark)"));
        QCOMPARE(AppThemeController::currentThemeIconName(), QStringLiteral("brightness_auto"));

        AppThemeController::toggleTheme();
        QCOMPARE(AppThemeController::themeMode(), ThemeMode::Light);
        // The mode is compared directly because it changes within the call, but the stored value
        // is polled because the write may finish later.
        QTRY_COMPARE(m_store->values.value("orvo_theme_mode"), QStringLiteral("light"));
        QCOMPARE(AppThemeController::currentThemeLabel(), QStringLiteral("Light Theme"));
        QCOMPARE(AppThemeController::currentThemeIconName(), QStringLiteral("light_mode"));

        AppThemeController::toggleTheme();
        QTRY_COMPARE(m_store->values.value("orvo_theme_mode"), QStringLiteral("dark"));
        QCOMPARE(AppThemeController::currentThemeLabel(), QStringLiteral("Dark Theme"));
        QCOMPARE(modes.count(), 2);

        // In System the label follows the probe in force when it is asked for: the probe is
        // swapped after the mode is set, and no further mode call is needed to get "(Light)".
        AppThemeController::setThemeMode(ThemeMode::System);
        AppThemeController::setPlatformBrightnessProbe([] { return false; });
        QCOMPARE(AppThemeController::currentThemeLabel(), QStringLiteral("System Default (Light)"));
    }

    // Dark is in force as soon as setThemeMode() returns, even with a store that refuses writes;
    // the checks do not wait for the write.
    void failedWriteKeepsTheModeForThisRun() {
        m_store->failWrites = true;
        AppThemeController::setThemeMode(ThemeMode::Dark);
        QCOMPARE(AppThemeController::themeMode(), ThemeMode::Dark);
        QVERIFY(AppThemeController::isDarkMode());
    }

    void themeColoursAreTheProductOnes() {
        const ThemeColors light = AppTheme::lightColors();
        const ThemeColors dark = AppTheme::darkColors();
        // Values are 0xAARRGGBB, so the leading FF also requires each of these colours to be
        // opaque.
        QCOMPARE(light.scaffold.rgba(), 0xFFF4F6FBu);
        QCOMPARE(dark.scaffold.rgba(), 0xFF161616u);
        QCOMPARE(dark.card.rgba(), 0xFF262626u);
        QCOMPARE(light.appBar.rgba(), 0xFFF0F2F5u);
        QCOMPARE(dark.inputFocus.rgba(), 0xFF4589FFu);
        // Tones run from dark to light along the seed's hue.
        QVERIFY(AppTheme::tone(light.seed, 20).lightness() < AppTheme::tone(light.seed, 90).lightness());
        QVERIFY(!AppTheme::styleSheetFor(light).contains('@'));
    }

    void iconsResolveMaterialNames() {
        QVERIFY(AppIcons::hasGlyph("dark_mode"));
        QVERIFY(AppIcons::hasGlyph("person", AppIcons::Style::Outlined));
        QCOMPARE(AppIcons::effectiveStyle("person", AppIcons::Style::Outlined), AppIcons::Style::Outlined);
        // The sidebars' module glyphs have outlined forms drawn by their own font.
        for (const char* name : {"dashboard", "school", "receipt_long", "fact_check", "local_library"}) {
            QCOMPARE(AppIcons::effectiveStyle(name, AppIcons::Style::Outlined), AppIcons::Style::Outlined);
            // Both styles use the same glyph string, so the font family alone decides which shape
            // is drawn. That is why the family is checked next and the rendered pictures are
            // compared after the loop.
            QCOMPARE(AppIcons::glyph(name, AppIcons::Style::Outlined), AppIcons::glyph(name));
            QCOMPARE(AppIcons::iconFont(name, 20, AppIcons::Style::Outlined).family(),
                     QStringLiteral("Material Icons Outlined"));
        }
        // Filled and outlined draw differently.
        QVERIFY(AppIcons::pixmap("dashboard", Qt::black, 32).toImage() !=
                AppIcons::pixmap("dashboard", Qt::black, 32, AppIcons::Style::Outlined).toImage());
        QVERIFY(!AppIcons::hasGlyph("no_such_icon_name"));
        QVERIFY(!AppIcons::appIcon().isNull());
    }

    // Qt Test skips this slot because it takes a parameter and returns a value. The probe is
    // emptied first so that it cannot answer in place of the desktop. The controller owns the
    // source; the returned pointer is good only while the controller keeps it.
    FakeColorScheme* installDesktop(ColorScheme initial) {
        AppThemeController::setPlatformBrightnessProbe({});
        auto source = std::make_unique<FakeColorScheme>();
        source->scheme = initial;
        FakeColorScheme* raw = source.get();
        AppThemeController::setDesktopColorScheme(std::move(source));
        return raw;
    }

    void systemModeFollowsTheDesktopWhileRunning() {
        FakeColorScheme* desktop = installDesktop(ColorScheme::light);
        QVERIFY(!AppThemeController::isDarkMode());
        QSignalSpy effective(&AppThemeController::notifier(), &AppThemeController::effectiveThemeChanged);
        const int writes = m_store->writes;

        desktop->change(ColorScheme::dark);
        QCOMPARE(effective.count(), 1);
        QCOMPARE(effective.last().first().toBool(), true);
        QCOMPARE(AppThemeController::currentThemeLabel(), QStringLiteral("System Default (Dark)"));
        QCOMPARE(AppThemeController::themeMode(), ThemeMode::System);
        QCOMPARE(m_store->writes, writes); // the stored mode stays "system"

        // An explicit mode ignores the desktop.
        AppThemeController::setThemeMode(ThemeMode::Light);
        // Drops whatever the switch to Light signalled, so that the count below speaks for the
        // desktop alone. The desktop was dark, so light and then dark are two real changes.
        effective.clear();
        desktop->change(ColorScheme::light);
        desktop->change(ColorScheme::dark);
        QCOMPARE(effective.count(), 0);
        QVERIFY(!AppThemeController::isDarkMode());
    }

    // Both results are held in variables until GTK_THEME is restored, because a failing QVERIFY
    // returns at once and would leave the variable changed for later tests. A null value means it
    // was unset, which differs from set but empty.
    void noDesktopPreferenceFallsBackToGtkTheme() {
        const QByteArray saved = qgetenv("GTK_THEME");
        qputenv("GTK_THEME", "Adwaita:dark");
        installDesktop(ColorScheme::unknown);
        const bool dark = AppThemeController::isDarkMode();
        installDesktop(ColorScheme::light);
        const bool desktopWins = !AppThemeController::isDarkMode();
        if (saved.isNull())
            qunsetenv("GTK_THEME");
        else
            qputenv("GTK_THEME", saved);
        QVERIFY(dark);
        QVERIFY(desktopWins);
    }

    void platformThemeChangeAsksTheDesktopOnce() {
        FakeColorScheme* desktop = installDesktop(ColorScheme::light);
        AppThemeController::bindToApplication();
        QWidget a, b;
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(&a, &change);
        QCoreApplication::sendEvent(&b, &change);
        QTRY_COMPARE(desktop->refreshes, 1);
        // Lets events that are still queued run, so a second refresh caused by the other widget
        // would be counted before the final comparison.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(desktop->refreshes, 1);
        AppThemeController::resetForTests();
    }

    // The first wait allows 5 s but the answer comes after 10 ms, so ending below 4 s shows that
    // the answer ended it and not the timeout. The second gets no answer and has to end through
    // its own 30 ms limit; the wide bound leaves room for a slow machine.
    void startWaitsForTheDesktopAtMostTheTimeout() {
        FakeColorScheme* desktop = installDesktop(ColorScheme::unknown);
        desktop->settledFlag = false;
        QTimer::singleShot(10ms, desktop, [desktop] {
            desktop->scheme = ColorScheme::dark;
            desktop->settleNow();
        });
        QElapsedTimer clock;
        clock.start();
        awaitTask(AppThemeController::awaitDesktopColorScheme(5s));
        QVERIFY(clock.elapsed() < 4000);
        QVERIFY(AppThemeController::isDarkMode());

        desktop->settledFlag = false; // a desktop that never answers
        clock.restart();
        awaitTask(AppThemeController::awaitDesktopColorScheme(30ms));
        QVERIFY(clock.elapsed() < 4000);
    }

    // The mode must be false at the start, or the first call would not be a change. The repeated
    // true adds no signal, and the last call leaves the mode false again.
    void platformModeNotifiesOnlyOnChange() {
        QSignalSpy spy(&PlatformModeController::notifier(), &PlatformModeController::platformModeChanged);
        PlatformModeController::setPlatformMode(true);
        PlatformModeController::setPlatformMode(true);
        QCOMPARE(spy.count(), 1);
        PlatformModeController::setPlatformMode(false);
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_MAIN(AppThemeControllerTest)
#include "tst_AppThemeController.moc"
