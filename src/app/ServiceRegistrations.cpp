#include "app/ServiceRegistrations.h"

#include "core/network/DioClient.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/sync/ConflictResolver.h"

namespace {

Registration secureKeyValueStoreRegistration() {
    return lazySingleton<SecureKeyValueStore>([] { return std::make_unique<FileSecureKeyValueStore>(); });
}

Registration secureStorageServiceRegistration() {
    return lazySingleton<SecureStorageService>(
        [] { return std::make_unique<SecureStorageService>(sl<SecureKeyValueStore>()); });
}

Registration dioClientRegistration() {
    return lazySingleton<DioClient>([] { return std::make_unique<DioClient>(sl<SecureStorageService>()); });
}

Registration conflictResolverRegistration() {
    return lazySingleton<ConflictResolver>([] { return std::make_unique<ConflictResolver>(); });
}

} // namespace

RegistrationTable serviceRegistrationTable() {
    return {
        secureKeyValueStoreRegistration(),
        conflictResolverRegistration(),
        secureStorageServiceRegistration(),
        dioClientRegistration(),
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
