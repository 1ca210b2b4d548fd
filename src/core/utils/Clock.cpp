/*
 * Answers with the time from a replaceable source, or the system's local time while none is set.
 */
#include "core/utils/Clock.h"

namespace {
Clock::Source& source() {
    static Clock::Source current;
    return current;
}
} // namespace

QDateTime Clock::now() {
    return source() ? source()() : QDateTime::currentDateTime();
}

void Clock::setSource(Source replacement) {
    source() = std::move(replacement);
}
