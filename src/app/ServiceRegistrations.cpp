#include "app/ServiceRegistrations.h"

#include "app/window/SystemTrayController.h"

namespace {

Registration systemTrayControllerRegistration() {
    return lazySingleton<SystemTrayController>([] { return std::make_unique<SystemTrayController>(); });
}

} // namespace

RegistrationTable serviceRegistrationTable() {
    return {
        systemTrayControllerRegistration(),
    };
}

RegistrationTable fallbackRegistrations() {
    return {};
}

Registration scopedReadCacheRegistration() {
    return {};
}

void configureDependencies() {
    configureDependencies(ServiceLocator::instance(), serviceRegistrationTable(), fallbackRegistrations(),
                          scopedReadCacheRegistration());
}
