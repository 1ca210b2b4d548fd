#include "app/ServiceRegistrations.h"

#include "core/sync/ConflictResolver.h"
#include "features/productivity/services/DocumentPrintingService.h"

#include <memory>

namespace {
Registration conflictResolverRegistration() {
    return lazySingleton<ConflictResolver>([] { return std::make_unique<ConflictResolver>(); });
}

Registration documentPrintingServiceRegistration() {
    return lazySingleton<DocumentPrintingService>([] { return std::make_unique<DocumentPrintingService>(); });
}
} // namespace

RegistrationTable serviceRegistrationTable() {
    return {
        conflictResolverRegistration(),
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
