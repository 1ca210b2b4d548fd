/*
 * Builds the updater service with its update signal already wired to the notice.
 */
#include "app/RegisterModule.h"

#include "core/updater/AutoUpdaterWrapperImpl.h"
#include "features/updater/presentation/UpdateFeedNotice.h"

std::unique_ptr<DesktopUpdaterService> RegisterModule::updaterService() {
    auto wrapper = std::make_unique<AutoUpdaterWrapperImpl>();
    // Connected before the move below, which leaves wrapper null.
    QObject::connect(wrapper.get(), &AutoUpdaterWrapperImpl::updateFound, wrapper.get(), &showUpdateFeedNotice);
    return std::make_unique<DesktopUpdaterService>(std::move(wrapper));
}
