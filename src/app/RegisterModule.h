#pragma once

#include "core/updater/DesktopUpdaterService.h"

#include <memory>

// Builders of the registration table that need more than a constructor call.
struct RegisterModule {
    // The background updater over our own feed reader; a newer release is announced in a notice.
    static std::unique_ptr<DesktopUpdaterService> updaterService();
};
