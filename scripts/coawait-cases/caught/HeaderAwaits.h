#pragma once

// Awaits in a header that only another header includes: no source names it.
#include "../Awaitables.h"

inline QCoro::Task<int> headerAwait() {
    co_return co_await Maker(4).run(); // planted
}
