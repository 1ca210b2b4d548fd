/*
 * Clicks and presses a title bar and reads back what it asked of its window through a recording
 * window manager, whose calls are compared by name and, in several cases, by order. The recorder
 * is joined to the bar with setWindowManager before the first click. The glyph case needs no
 * recorder, since it renders the icons and compares their ink with the theme. The tray case also
 * touches the service locator and the current window manager, which outlive a single case, so it
 * puts both back at its end.
 */
#include "app/window/SystemTrayController.h"
#include "core/di/ServiceLocator.h"
#include "support/AwaitTask.h"
#include "support/RecordingWindowManager.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/CustomWindowTitleBar.h"

#include <QImage>
#include <QTest>
#include <QToolButton>

// The colour of the most opaque pixel of the icon drawn in `mode`: the glyph's own ink.
QRgb glyphColour(const QIcon& icon, QIcon::Mode mode) {
    // ARGB32 is not premultiplied, so a half-transparent edge pixel still carries the glyph's real
    // colour.
    const QImage image = icon.pixmap(QSize(28, 28), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(ink))
                ink = image.pixel(x, y);
    // QColor drops the alpha of a QRgb, so 0x80ffffff comes back as 0xffffffff and compares equal
    // to an opaque theme colour.
    return QColor(ink).rgb();
}

class CustomWindowTitleBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each data row too, so the "no tray controller" row finds none left
    // registered.
    void init() { ServiceLocator::instance().reset(); }

    void loginBarHasNoMaximiseButYetDoubleClickMaximises() {
        RecordingWindowManager wm;
        CustomWindowTitleBar bar("Vantora ERP — Desktop Client", false);
        bar.setWindowManager(&wm);
        QVERIFY(!bar.maximizeButton());
        QCOMPARE(bar.height(), CustomWindowTitleBar::kHeight);
        QTest::mouseDClick(&bar, Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(wm.maximized);
        QTest::mouseDClick(&bar, Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(!wm.maximized);
        // Looks for the names rather than an exact list, because a double click includes a plain
        // press, and a press also starts a drag.
        QVERIFY(wm.calls.contains("maximize"));
        QVERIFY(wm.calls.contains("unmaximize"));
    }

    void captionButtons() {
        RecordingWindowManager wm;
        CustomWindowTitleBar bar("Vantora School System — Desktop Client", true);
        bar.setWindowManager(&wm);
        QVERIFY(bar.maximizeButton());
        QCOMPARE(bar.trayButton()->toolTip(), QStringLiteral("Minimize to System Tray"));
        bar.maximizeButton()->click();
        bar.maximizeButton()->click();
        bar.minimizeButton()->click();
        bar.closeButton()->click();
        QCOMPARE(wm.calls, QStringList({"maximize", "unmaximize", "minimize", "close"}));
    }

    // The close glyph is white on the red hover ground and in the title colour otherwise; the
    // other caption glyphs keep their colour under the pointer.
    void closeGlyphTurnsWhiteUnderThePointer() {
        CustomWindowTitleBar bar("t", true);
        const QColor title = AppTheme::current().titleText;
        QCOMPARE(glyphColour(bar.closeButton()->icon(), QIcon::Normal), title.rgb());
        QCOMPARE(glyphColour(bar.closeButton()->icon(), QIcon::Active), QColor(Qt::white).rgb());
        QCOMPARE(glyphColour(bar.minimizeButton()->icon(), QIcon::Active), title.rgb());
    }

    void dragStartsASystemMove() {
        RecordingWindowManager wm;
        CustomWindowTitleBar bar("t", true);
        bar.setWindowManager(&wm);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 10));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(wm.calls, QStringList({"startDragging"}));
    }

    // An available tray without a controller has no row, as the availability probe is set on the
    // controller.
    void trayButtonHidesThroughTheTray_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tray shown") << true << true << "hide";
        QTest::newRow("no tray on this desktop") << true << false << "minimize";
        QTest::newRow("no tray controller") << false << false << "minimize";
    }
    void trayButtonHidesThroughTheTray() {
        QFETCH(bool, registered);
        QFETCH(bool, trayAvailable);
        QFETCH(QString, expected);
        RecordingWindowManager wm;
        // The controller is never handed the recorder, so making it current lets calls that bypass
        // the bar be recorded as well.
        WindowManager::setCurrent(&wm);
        if (registered) {
            ServiceLocator::instance().registerLazySingleton<SystemTrayController>(
                [] { return std::make_unique<SystemTrayController>(); });
            // Set before initializeTray, so that the tray's setup already gets the row's answer.
            sl<SystemTrayController>().setTrayAvailabilityProbe([trayAvailable] { return trayAvailable; });
            awaitTask(sl<SystemTrayController>().initializeTray());
        }
        CustomWindowTitleBar bar("t", true);
        bar.setWindowManager(&wm);
        // As the shell wires it: the tray's hide when a tray controller is registered.
        if (registered)
            bar.setHideToTrayAction([] { sl<SystemTrayController>().hideToTray(); });
        bar.trayButton()->click();
        // Exactly one call may be recorded: a bar that minimised in addition to the tray's hide
        // would fail here.
        QCOMPARE(wm.calls, QStringList({expected}));
        ServiceLocator::instance().reset();
        // The recorder lives on this function's stack, so the global pointer to it has to go
        // before it does.
        WindowManager::setCurrent(nullptr);
    }
};

QTEST_MAIN(CustomWindowTitleBarTest)
#include "tst_CustomWindowTitleBar.moc"
