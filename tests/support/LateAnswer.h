#pragma once

#include "core/network/HttpClient.h"

#include <chrono>

// For a client under test that must give up on one held answer: a time-out that every other answer
// of a loaded machine meets, and how long to hold the one answer so that the client surely gives up.
inline constexpr std::chrono::milliseconds kQuickTimeout{3000};
inline constexpr std::chrono::milliseconds kPastTheQuickTimeout{4500};

inline HttpTimeouts quickTimeouts() {
    HttpTimeouts timeouts;
    timeouts.connect = kQuickTimeout;
    timeouts.send = kQuickTimeout;
    timeouts.receive = kQuickTimeout;
    return timeouts;
}
