/*
 * Shows message bars over a real, exposed window and checks two things: that their text stands out
 * from its ground, and that closing one makes the window repaint the area it covered. The text
 * cases pass the bar to faintTexts, where an empty list is a pass and a filled one becomes the
 * failure message. The closing case gathers the window's paint regions in a PaintRecorder.
 */
#include "support/TextFit.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/SnackBar.h"

#include <QPaintEvent>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Collects what the window repaints.
class PaintRecorder final : public QObject {
public:
    QRegion painted;

protected:
    // Adds up the regions of successive paints, so a repaint may come in pieces. The base class
    // returns false, so the window still gets the event and paints.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestSnackBar : public QObject {
    Q_OBJECT

private slots:
    // Every kind's message reads on its ground.
    void everyKindReads() {
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const SnackBar::Kind kind :
             {SnackBar::Kind::Info, SnackBar::Kind::Success, SnackBar::Kind::Error, SnackBar::Kind::Warning,
              SnackBar::Kind::Reversal}) {
            SnackBar* bar = SnackBar::show(&window, QStringLiteral("Payment voided."), kind, 10s);
            QVERIFY(bar);
            QCoreApplication::processEvents();
            const QStringList faint = faintTexts(*bar);
            QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
        }
    }

    // A bar shown while the theme changes keeps its own ground, whichever way the theme goes: its
    // white message reads on it before and after.
    void aThemeChangeLeavesTheBarsGround_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light to dark") << true;
        QTest::newRow("dark to light") << false;
    }
    void aThemeChangeLeavesTheBarsGround() {
        QFETCH(bool, dark);
        // The start is the opposite of the theme under test: for dark = true the bar is made in
        // the light theme, then meets the dark one.
        AppTheme::apply(dark ? AppTheme::lightTheme() : AppTheme::darkTheme());
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SnackBar* bar = SnackBar::show(&window, QStringLiteral("Payment voided."), SnackBar::Kind::Info, 10s);
        QVERIFY(bar);
        QCoreApplication::processEvents();
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        QCoreApplication::processEvents();
        const QStringList faint = faintTexts(*bar);
        // Restored before the verdict, since a failing QVERIFY2 returns at once and would leave
        // the dark theme on for later cases.
        AppTheme::apply(AppTheme::lightTheme());
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
    }

    void closingRepaintsTheShadowItCovered() {
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        SnackBar* bar = SnackBar::show(&window, QStringLiteral("Saved."), SnackBar::Kind::Success, 200ms);
        QVERIFY(bar);
        // Clipped to the window, as a part outside it could not show up in the window's paint
        // regions.
        const QRect covered = bar->coveredArea() & window.rect();
        QVERIFY(covered.contains(bar->geometry()));
        QVERIFY(covered != bar->geometry()); // the shadow reaches past the bar
        // Handles the paints due from showing the bar now, before the recorder starts, so they do
        // not count as repaints after closing.
        QCoreApplication::processEvents();

        PaintRecorder recorder;
        window.installEventFilter(&recorder);
        // A QPointer turns null when its object is destroyed, so the wait is for the bar's
        // deletion, not just its hiding.
        QPointer<SnackBar> guard(bar);
        QTRY_VERIFY(!guard);
        // Every pixel it drew, shadow included, is painted again.
        QTRY_VERIFY2(
            (QRegion(covered) - recorder.painted).isEmpty(),
            qPrintable(QStringLiteral("covered %1,%2 %3x%4, repainted %5 rects, bounding %6,%7 %8x%9")
                           .arg(covered.x())
                           .arg(covered.y())
                           .arg(covered.width())
                           .arg(covered.height())
                           .arg(recorder.painted.rectCount())
                           .arg(recorder.painted.boundingRect().x())
                           .arg(recorder.painted.boundingRect().y())
                           .arg(recorder.painted.boundingRect().width())
                           .arg(recorder.painted.boundingRect().height())));
        window.removeEventFilter(&recorder);
    }
};

QTEST_MAIN(TestSnackBar)
#include "tst_SnackBar.moc"
