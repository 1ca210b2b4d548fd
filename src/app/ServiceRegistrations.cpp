#include "app/ServiceRegistrations.h"

#include "core/network/DioClient.h"
#include "core/network/NetworkErrorHandler.h"
#include "core/network/NetworkInfoImpl.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/platform/QtLinkMonitor.h"
#include "core/storage/SecureStorageService.h"
#include "core/sync/ConflictResolver.h"
#include "features/dashboard/data/repositories/PlatformTenantRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"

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

Registration networkInfoRegistration() {
    return lazySingleton<NetworkInfo>([] { return std::make_unique<NetworkInfoImpl>(sl<LinkMonitor>()); });
}

Registration conflictResolverRegistration() {
    return lazySingleton<ConflictResolver>([] { return std::make_unique<ConflictResolver>(); });
}

Registration documentPrintingServiceRegistration() {
    return lazySingleton<DocumentPrintingService>([] { return std::make_unique<DocumentPrintingService>(); });
}

Registration notificationsRemoteRepositoryRegistration() {
    return lazySingleton<NotificationsRemoteRepository>(
        [] { return std::make_unique<NotificationsRemoteRepository>(sl<DioClient>()); });
}

Registration reportsRemoteRepositoryRegistration() {
    return lazySingleton<ReportsRemoteRepository>(
        [] { return std::make_unique<ReportsRemoteRepository>(sl<DioClient>()); });
}

Registration platformTenantRepositoryRegistration() {
    return lazySingleton<PlatformTenantRepository>(
        [] { return std::make_unique<PlatformTenantRepository>(sl<DioClient>()); });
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
        networkInfoRegistration(),
        notificationsRemoteRepositoryRegistration(),
        reportsRemoteRepositoryRegistration(),
        platformTenantRepositoryRegistration(),
    };
}

RegistrationTable fallbackRegistrations() {
    return {
        documentPrintingServiceRegistration(),
        networkErrorHandlerRegistration(),
        platformTenantRepositoryRegistration(),
        reportsRemoteRepositoryRegistration(),
        notificationsRemoteRepositoryRegistration(),
    };
}

Registration scopedReadCacheRegistration() {
    return {};
}

void configureDependencies() {
    configureDependencies(ServiceLocator::instance(), serviceRegistrationTable(), fallbackRegistrations(),
                          scopedReadCacheRegistration());
}
