#pragma once

#include "core/updater/AutoUpdaterWrapper.h"

#include <QCoro/QCoroTask>

#include <memory>

// Starts the background updater once at start-up.
class DesktopUpdaterService final {
public:
    explicit DesktopUpdaterService(std::unique_ptr<AutoUpdaterWrapper> updater);

    static constexpr int scheduledCheckIntervalSeconds = 7200;

    // Points the updater at the feed, sets its schedule and starts one background check. Never throws.
    QCoro::Task<> initializeUpdater();

    AutoUpdaterWrapper& updater() { return *m_updater; }

private:
    std::unique_ptr<AutoUpdaterWrapper> m_updater;
};
