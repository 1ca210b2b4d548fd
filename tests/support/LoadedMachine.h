#pragma once

#include <QtTest/QTest>

// How long a test waits for something it needs before it fails. A loaded two-core machine running
// the sanitized build can take tens of seconds for what takes milliseconds at rest; a wait ends
// as soon as its condition holds, so a generous bound costs nothing when all is well.
constexpr int kLoadedMachineWaitMs = 60'000;

// Qt bounds a QTRY_ check that names no limit by five seconds, which such a machine overruns.
// Every test file is compiled with this header first (tests/CMakeLists.txt), so those checks wait
// up to the bound above instead.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kLoadedMachineWaitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, kLoadedMachineWaitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kLoadedMachineWaitMs)
