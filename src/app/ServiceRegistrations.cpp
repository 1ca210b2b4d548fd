#include "app/ServiceRegistrations.h"

#include "features/productivity/services/DocumentPrintingService.h"

#include <memory>

namespace {

Registration documentPrintingService() {
    return lazySingleton<DocumentPrintingService>([] { return std::make_unique<DocumentPrintingService>(); });
}

} // namespace

RegistrationTable serviceRegistrationTable() {
    return {
        documentPrintingService(),
    };
}

RegistrationTable fallbackRegistrations() {
    return {
        documentPrintingService(),
    };
}

Registration scopedReadCacheRegistration() {
    return {};
}

void configureDependencies() {
    configureDependencies(ServiceLocator::instance(), serviceRegistrationTable(), fallbackRegistrations(),
                          scopedReadCacheRegistration());
}
