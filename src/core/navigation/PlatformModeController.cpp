/*
 * Keeps one process-wide flag and signals its changes through a single shared object.
 */
#include "core/navigation/PlatformModeController.h"

namespace {
bool g_platformMode = false;
}

PlatformModeController& PlatformModeController::notifier() {
    // Allocated once and never deleted, so it stays usable during static destruction.
    static PlatformModeController* instance = new PlatformModeController;
    return *instance;
}

bool PlatformModeController::isPlatformMode() {
    return g_platformMode;
}

void PlatformModeController::setPlatformMode(bool value) {
    if (g_platformMode == value)
        return;
    // Stored before the signal, so an observer that calls isPlatformMode() reads the new value.
    g_platformMode = value;
    emit notifier().platformModeChanged(value);
}
