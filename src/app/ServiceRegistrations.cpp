#include "app/ServiceRegistrations.h"

#include "app/window/SystemTrayController.h"
#include "core/sync/ConflictResolver.h"
#include "features/productivity/services/DocumentPrintingService.h"

#include <memory>

namespace {
Registration conflictResolverRegistration() {
    return lazySingleton<ConflictResolver>([] { return std::make_unique<ConflictResolver>(); });
}

Registration systemTrayControllerRegistration() {
    return lazySingleton<SystemTrayController>([] { return std::make_unique<SystemTrayController>(); });
}

Registration documentPrintingServiceRegistration() {
    return lazySingleton<DocumentPrintingService>([] { return std::make_unique<DocumentPrintingService>(); });
}
} // namespace

RegistrationTable serviceRegistrationTable() {
    return {
        conflictResolverRegistration(),
        systemTrayControllerRegistration(),
        documentPrintingServiceRegistration(),
    };
}

RegistrationTable fallbackRegistrations() {
    return {
        documentPrintingServiceRegistration(),
    };
}

Registration scopedReadCacheRegistration() {
    return {};
}

void configureDependencies() {
    configureDependencies(ServiceLocator::instance(), serviceRegistrationTable(), fallbackRegistrations(),
                          scopedReadCacheRegistration());
}
