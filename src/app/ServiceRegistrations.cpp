#include "app/ServiceRegistrations.h"

RegistrationTable serviceRegistrationTable() {
    return {};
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
