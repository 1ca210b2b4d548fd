/*
 * Counts the holds so that overlapping ones act as one: began() goes out on 0 to 1, ended() on 1
 * to 0.
 */
#include "core/network/SchoolSwitchHold.h"

namespace {
// Holds alive now; the UI thread alone switches.
int g_holds = 0;
} // namespace

SchoolSwitchHold::SchoolSwitchHold() {
    if (g_holds++ == 0)
        emit notifier().began();
}

SchoolSwitchHold::~SchoolSwitchHold() {
    // The count is already 0 when ended() goes out, so its slots find active() false.
    if (--g_holds == 0)
        emit notifier().ended();
}

bool SchoolSwitchHold::active() {
    return g_holds > 0;
}

SchoolSwitchNotifier& SchoolSwitchHold::notifier() {
    static SchoolSwitchNotifier instance;
    return instance;
}
