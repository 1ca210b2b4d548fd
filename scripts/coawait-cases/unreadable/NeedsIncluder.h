#pragma once

// Awaits, but reads only after a header that declares `Missing`: on its own it does not parse, so
// the check cannot vouch for it and must say so.
#include <qcoro/qcorotask.h>

inline QCoro::Task<int> needsIncluder() {
    co_return co_await Missing().run();
}
