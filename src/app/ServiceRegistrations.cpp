#include "app/ServiceRegistrations.h"

#include "core/sync/ConflictResolver.h"

namespace {
Registration conflictResolverRegistration() {
    return lazySingleton<ConflictResolver>([] { return std::make_unique<ConflictResolver>(); });
}
} // namespace

RegistrationTable serviceRegistrationTable() {
    return {
        conflictResolverRegistration(),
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
