#pragma once

// An awaiting header nothing includes, clean: parsed on its own and passed.
#include "../Awaitables.h"

#include <utility>

inline QCoro::Task<int> headerNamedMaker() {
    const Maker maker(4);
    QCoro::Task<int> running = maker.run();
    co_return co_await std::move(running);
}
