#pragma once

#include "support/LoadedMachine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

// Events a test waits for to show that what the code under test had set off has run its course, so
// that "nothing happened" is shown by a later event rather than by a sleep.

// Returns once every event posted before the call, and every event those posted in turn up to
// `depth` steps down (a posted layout that posts a repaint, a deferred focus), has been delivered:
// a marker posted behind them is delivered after them.
inline bool postedEventsDelivered(int depth = 3) {
    for (int turn = 0; turn < depth; ++turn) {
        auto reached = std::make_shared<bool>(false);
        QObject marker;
        QMetaObject::invokeMethod(
            &marker, [reached] { *reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([reached] { return *reached; }, kLoadedMachineWaitMs))
            return false;
    }
    return true;
}

// Returns once a timer of `period`, started now, has fired: a timer of the same or a shorter period
// started before this call has fired by then (a coarse timer may run 5 % late, so the witness waits
// that much longer), and so has whatever it posted.
inline bool periodPassed(std::chrono::milliseconds period) {
    auto fired = std::make_shared<bool>(false);
    QTimer witness;
    witness.setSingleShot(true);
    witness.setTimerType(Qt::PreciseTimer);
    QObject::connect(&witness, &QTimer::timeout, [fired] { *fired = true; });
    witness.start(period + period / 20 + std::chrono::milliseconds(1));
    const auto bound = std::chrono::milliseconds(kLoadedMachineWaitMs) + period;
    return QTest::qWaitFor([fired] { return *fired; }, static_cast<int>(bound.count())) &&
           postedEventsDelivered();
}
