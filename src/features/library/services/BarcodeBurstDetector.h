#pragma once

#include "core/platform/GlobalKeyHook.h"

#include <QString>
#include <chrono>
#include <optional>

// Tells a keyboard-wedge scan from typing by timing alone: key-downs within 100 ms of each other
// form one burst, and the main Enter ends it. Pure: every event comes with the time it happened on
// a monotonic clock.
class BarcodeBurstDetector final {
public:
    using Time = std::chrono::nanoseconds;
    static constexpr std::chrono::milliseconds kMaxGap{100};

    // `start` counts as the last key time until the first key arrives.
    explicit BarcodeBurstDetector(Time start);

    // The burst as typed (blanks kept) when this event is the main Enter ending a burst that holds
    // more than blanks; none otherwise. Only key-downs count, for timing too.
    std::optional<QString> feed(const GlobalKeyEvent& event, Time at);
    // Forgets the burst under way, as a long pause would.
    void reset() { m_buffer.clear(); }

private:
    QString m_buffer;
    Time m_lastKeyTime;
};
