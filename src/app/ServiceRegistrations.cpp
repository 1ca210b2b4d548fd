#include "app/ServiceRegistrations.h"

#include "core/network/DioClient.h"
#include "core/network/NetworkErrorHandler.h"
#include "core/network/NetworkInfoImpl.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/platform/QtLinkMonitor.h"
#include "core/storage/SecureStorageService.h"
#include "core/storage/database/AppDatabase.h"
#include "core/sync/ConflictResolver.h"
#include "features/productivity/services/DocumentPrintingService.h"

#include <memory>

namespace {

Registration linkMonitorRegistration() {
    return lazySingleton<LinkMonitor>([] { return std::make_unique<QtLinkMonitor>(); });
}

Registration secureKeyValueStoreRegistration() {
    return lazySingleton<SecureKeyValueStore>([] { return std::make_unique<FileSecureKeyValueStore>(); });
}

Registration networkErrorHandlerRegistration() {
    return lazySingleton<NetworkErrorHandler>([] { return std::make_unique<NetworkErrorHandler>(); });
}

Registration secureStorageServiceRegistration() {
    return lazySingleton<SecureStorageService>(
        [] { return std::make_unique<SecureStorageService>(sl<SecureKeyValueStore>()); });
}

Registration dioClientRegistration() {
    return lazySingleton<DioClient>([] { return std::make_unique<DioClient>(sl<SecureStorageService>()); });
}

// Creating the database opens nothing: the store opens at its first statement.
Registration appDatabaseRegistration() {
    return lazySingleton<AppDatabase>(
        [] { return std::make_unique<AppDatabase>(openConnection(sl<SecureStorageService>())); });
}

Registration networkInfoRegistration() {
    return lazySingleton<NetworkInfo>([] { return std::make_unique<NetworkInfoImpl>(sl<LinkMonitor>()); });
}

Registration conflictResolverRegistration() {
    return lazySingleton<ConflictResolver>([] { return std::make_unique<ConflictResolver>(); });
}

Registration documentPrintingServiceRegistration() {
    return lazySingleton<DocumentPrintingService>([] { return std::make_unique<DocumentPrintingService>(); });
}

} // namespace

RegistrationTable serviceRegistrationTable() {
    return {
        linkMonitorRegistration(),
        secureKeyValueStoreRegistration(),
        networkErrorHandlerRegistration(),
        conflictResolverRegistration(),
        documentPrintingServiceRegistration(),
        secureStorageServiceRegistration(),
        dioClientRegistration(),
        appDatabaseRegistration(),
        networkInfoRegistration(),
    };
}

RegistrationTable fallbackRegistrations() {
    return {
        documentPrintingServiceRegistration(),
        networkErrorHandlerRegistration(),
    };
}

Registration scopedReadCacheRegistration() {
    return {};
}

void configureDependencies() {
    configureDependencies(ServiceLocator::instance(), serviceRegistrationTable(), fallbackRegistrations(),
                          scopedReadCacheRegistration());
}
