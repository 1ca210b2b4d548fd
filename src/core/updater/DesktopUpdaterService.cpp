/*
 * Starts the given updater by setting its feed and schedule and then asking for a first background
 * check.
 */
#include "core/updater/DesktopUpdaterService.h"

#include "core/updater/UpdateLinks.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDesktopUpdater, "app.updater.desktop")

DesktopUpdaterService::DesktopUpdaterService(std::unique_ptr<AutoUpdaterWrapper> updater)
    : m_updater(std::move(updater)) {}

QCoro::Task<> DesktopUpdaterService::initializeUpdater() {
    try {
        // The address comes first because AutoUpdaterWrapperImpl skips a check that has no feed.
        m_updater->setFeedURL(UpdateLinks::feed());
        m_updater->setScheduledCheckInterval(scheduledCheckIntervalSeconds);
        m_updater->checkForUpdates(true);
    } catch (const std::exception& error) {
        qCWarning(lcDesktopUpdater) << "Updater not started:" << error.what();
    }
    co_return;
}
