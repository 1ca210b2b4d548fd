#include "app/ServiceRegistrations.h"

#include "core/network/DioClient.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"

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

} // namespace

RegistrationTable serviceRegistrationTable() {
    return {
        secureKeyValueStoreRegistration(),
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
