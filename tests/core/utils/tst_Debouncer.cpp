/*
 * Checks that a burst of run() calls ends in one run of the last action, a delay after the last
 * call, and that cancel() drops a pending action yet leaves the debouncer usable. A separate test
 * covers numbered requests, where taking a new number makes the earlier one stale.
 */
#include "core/utils/Debouncer.h"
#include "core/utils/RequestSequenceTracker.h"
#include "support/EventTurns.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;

class DebouncerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void burstRunsOnceAfterTheLastCall() {
        Debouncer debouncer(40ms);
        int runs = 0;
        int which = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 lastCallAt = 0;
        qint64 ranAt = -1;
        for (int i = 1; i <= 3; ++i) {
            // Read before run() starts the wait, so time lost between the two statements can only
            // lengthen the measured gap, not shorten it.
            lastCallAt = clock.elapsed();
            // The action records when it ran, not when the test next looked.
            debouncer.run([&runs, &which, &ranAt, &clock, i] {
                ++runs;
                which = i;
                ranAt = clock.elapsed();
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, kLoadedMachineWaitMs);
        // A coarse timer may fire up to 5 % early.
        QVERIFY2(ranAt - lastCallAt >= 38, qPrintable(QString::number(ranAt - lastCallAt)));
        QCOMPARE(which, 3);
        // Waiting out a further delay gives a wrongly kept second action time to run before the
        // count is checked again.
        QVERIFY(periodPassed(debouncer.delay()));
        QCOMPARE(runs, 1);
    }

    void cancelStopsThePendingAction() {
        Debouncer debouncer(20ms);
        int runs = 0;
        // Cancelling with nothing pending has to be accepted too.
        debouncer.cancel();
        debouncer.run([&runs] { ++runs; });
        debouncer.cancel();
        QVERIFY(periodPassed(debouncer.delay()));
        QCOMPARE(runs, 0);
        debouncer.run([&runs] { ++runs; });
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, kLoadedMachineWaitMs);
        debouncer.cancel();
        QCOMPARE(runs, 1);
    }

    void defaultDelayIs350ms() { QCOMPARE(Debouncer().delay(), 350ms); }

    void onlyTheLatestRequestApplies() {
        RequestSequenceTracker tracker;
        QCOMPARE(tracker.current(), 0);
        const qint64 first = tracker.next();
        const qint64 second = tracker.next();
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
        QVERIFY(!tracker.isLatest(first));
        QVERIFY(tracker.isLatest(second));
    }
};

QTEST_GUILESS_MAIN(DebouncerTest)
#include "tst_Debouncer.moc"
