/*
 * Checks that work handed to runAfterFirstFrame waits until the window is shown, runs a single
 * time, and is dropped if the window is deleted first.
 */
#include "support/EventTurns.h"
#include "ui/window/AfterFirstFrame.h"

#include <QPointer>
#include <QTest>

class AfterFirstFrameTest : public QObject {
    Q_OBJECT

private slots:
    void workRunsOnceAfterTheFirstPaint() {
        QWidget window;
        window.resize(200, 100);
        int runs = 0;
        // Records whether the window was visible when the work ran.
        bool paintedFirst = false;
        runAfterFirstFrame(&window, [&] {
            ++runs;
            paintedFirst = window.isVisible();
        });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0); // not shown, so never painted

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintedFirst);

        // A forced repaint and a hide and show give the work further chances to run; the count
        // must stay at 1.
        window.repaint();
        window.hide();
        window.show();
        QVERIFY(postedEventsDelivered());
        QCOMPARE(runs, 1);
    }

    void nothingRunsForAWindowGoneBeforeItsFirstPaint() {
        auto* window = new QWidget;
        int runs = 0;
        runAfterFirstFrame(window, [&] { ++runs; });
        delete window;
        QVERIFY(postedEventsDelivered());
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(AfterFirstFrameTest)
#include "tst_AfterFirstFrame.moc"
