/*
 * Checks that a theme change takes effect at once underneath while a ThemeTransition overlay holds
 * the old look and fades away. Each test gets a shown window with one button, because the fade is
 * looked up by the window it lies over. The controller, the fade duration and the application's
 * palette and style sheet are shared by the whole process, so init() puts the first two back to
 * known values and cleanup() resets the controller again. Tests that need the final look
 * immediately set the duration to zero.
 */
#include "app/widgets/settings/AppSettingsDialog.h"
#include "core/di/ServiceLocator.h"
#include "features/auth/presentation/LoginInfoDialogs.h"
#include "features/auth/presentation/ServerSettingsDialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemeTransition.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// The fade over `window` has begun to clear, or is over already.
bool fadeUnderWay(const QWidget* window) {
    // On a busy machine the whole fade can pass between two polls. Without the empty case, a wait
    // on this function would then run into its timeout.
    const QList<ThemeTransition*> running = ThemeTransition::runningOver(window);
    return running.isEmpty() || running.constFirst()->opacity() < 1.0;
}

} // namespace

using namespace std::chrono_literals;

class ThemeTransitionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Owned by the window, so it must not be used once cleanup() has destroyed that window.
    QPushButton* m_button = nullptr;

    // The point is in logical pixels but the grabbed image is in device pixels: at a ratio of 2,
    // (100, 6) is read at (200, 12).
    static QColor pixelAt(QWidget* widget, QPoint point) {
        return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
    }

private Q_SLOTS:
    void init() {
        ServiceLocator::instance().reset();
        AppThemeController::resetForTests();
        AppThemeController::setPlatformBrightnessProbe([] { return false; });
        // Some tests set the duration to zero, and it would stay that way for the tests after
        // them.
        ThemeTransition::setDuration(ThemeTransition::kDuration);
        AppThemeController::bindToApplication();
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 640);
        auto* layout = new QVBoxLayout(m_window.get());
        m_button = new QPushButton(QStringLiteral("Under the fade"), m_window.get());
        layout->addWidget(m_button);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // The window goes first, so a theme change caused by the reset can no longer reach it.
        m_window.reset();
        AppThemeController::resetForTests();
    }

    void changeAppliesAtOnceAndTheFadeEnds() {
        QSignalSpy effective(&AppThemeController::notifier(), &AppThemeController::effectiveThemeChanged);
        QElapsedTimer clock;
        clock.start();
        AppThemeController::setThemeMode(ThemeMode::Dark);

        // The new look is in place underneath at once; the old one lies over it and fades.
        QCOMPARE(effective.count(), 1);
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppTheme::darkColors().scaffold);
        QVERIFY(qApp->styleSheet().contains(AppTheme::css(AppTheme::darkColors().scaffold)));
        const QList<ThemeTransition*> fades = ThemeTransition::runningOver(m_window.get());
        QCOMPARE(fades.size(), 1);
        QCOMPARE(fades.first()->geometry(), m_window->rect());
        QVERIFY(fades.first()->testAttribute(Qt::WA_TransparentForMouseEvents));

        QTRY_VERIFY_WITH_TIMEOUT(ThemeTransition::runningOver(m_window.get()).isEmpty(),
                                 kLoadedMachineWaitMs);
        // Only a lower bound is checked, as a loaded machine may take longer. The 20 ms allow for
        // timers that fire slightly early.
        QVERIFY(clock.elapsed() >= ThemeTransition::kDuration.count() - 20);
        // runningOver() being empty does not by itself show that the overlay was deleted; this
        // finds one left behind as a child of the window.
        QCOMPARE(m_window->findChildren<ThemeTransition*>().size(), 0);
    }

    void clicksReachTheWindowDuringTheFade() {
        QSignalSpy clicked(m_button, &QPushButton::clicked);
        AppThemeController::toggleTheme();
        // Shows that the fade is up when the click is sent; no event loop runs in between that
        // could end it.
        QCOMPARE(ThemeTransition::runningOver(m_window.get()).size(), 1);
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void secondChangeDuringAFadeEndsInTheLastTheme() {
        AppThemeController::setThemeMode(ThemeMode::Dark);
        // Waits until the first fade has begun to clear, so that the toggle interrupts it partway.
        QTRY_VERIFY(fadeUnderWay(m_window.get()));
        AppThemeController::toggleTheme(); // back to light mid-fade
        // The second change must leave one overlay on the window, not a new one stacked on the
        // old.
        QCOMPARE(ThemeTransition::runningOver(m_window.get()).size(), 1);
        QCOMPARE(AppThemeController::themeMode(), ThemeMode::Light);
        QTRY_VERIFY_WITH_TIMEOUT(ThemeTransition::runningOver(m_window.get()).isEmpty(),
                                 kLoadedMachineWaitMs);
        QVERIFY(!AppTheme::current().dark);
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppTheme::lightColors().scaffold);
    }

    void noFadeWhenSwitchedOffOrWithoutChange() {
        // The mode does change here, from System to Light, but the probe already reports light, so
        // the effective theme stays the same and there is nothing to fade.
        AppThemeController::setThemeMode(ThemeMode::Light); // already the effective theme
        QVERIFY(ThemeTransition::runningOver(m_window.get()).isEmpty());
        ThemeTransition::setDuration(0ms);
        AppThemeController::setThemeMode(ThemeMode::Dark);
        QVERIFY(ThemeTransition::runningOver(m_window.get()).isEmpty());
        QVERIFY(AppTheme::current().dark);
    }

    // Sheets open during a change take the new surface colour, not the one they were built with.
    void openSheetsFollowTheChange_data() {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("server settings") << "server";
        QTest::newRow("application settings") << "settings";
        QTest::newRow("track application") << "track";
    }
    void openSheetsFollowTheChange() {
        QFETCH(QString, sheet);
        // The branches build different dialogs, but the rest of the test needs only what
        // OverlayDialog offers: open(), panel() and reject().
        OverlayDialog* dialog = nullptr;
        if (sheet == "server")
            dialog = new ServerSettingsDialog(m_window.get(), QString());
        else if (sheet == "settings")
            dialog = new AppSettingsDialog(m_window.get());
        else
            dialog = LoginInfoDialogs::createTrackApplicationDialog(m_window.get());
        dialog->open();
        // Halfway across the panel and 6 pixels below its top edge. The spot has to show bare
        // surface, because the pixel is compared with the theme colour exactly.
        const QPoint inside(dialog->panel()->width() / 2, 6);
        QCOMPARE(pixelAt(dialog->panel(), inside), AppTheme::lightColors().surface);
        // With no fade, the pixel can be read straight after the change. The light colour was
        // checked before it, so the dark one proves that the open sheet was restyled.
        ThemeTransition::setDuration(0ms);
        AppThemeController::setThemeMode(ThemeMode::Dark);
        QCOMPARE(pixelAt(dialog->panel(), inside), AppTheme::darkColors().surface);
        dialog->reject();
    }
};

QTEST_MAIN(ThemeTransitionTest)
#include "tst_ThemeTransition.moc"
