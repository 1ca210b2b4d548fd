#pragma once

#include "core/di/ServiceLocator.h"
#include "core/network/DioClient.h"
#include "core/storage/SecureStorageService.h"
#include "support/MemorySecureStore.h"

// A reset service locator holding an in-memory secure store, the storage service over it and the
// HTTP client. Returns the store to inspect or break.
inline MemorySecureStore& registerMemoryStorageServices() {
    ServiceLocator& locator = ServiceLocator::instance();
    locator.reset();
    locator.registerLazySingleton<MemorySecureStore>([] { return std::make_unique<MemorySecureStore>(); });
    locator.registerLazySingleton<SecureStorageService>(
        [] { return std::make_unique<SecureStorageService>(sl<MemorySecureStore>()); });
    locator.registerLazySingleton<DioClient>(
        [] { return std::make_unique<DioClient>(sl<SecureStorageService>()); });
    return locator.get<MemorySecureStore>();
}
