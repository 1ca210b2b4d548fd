/*
 * Describes how the application's shared services are built and hands those descriptions to the
 * service locator. Each small function pairs a type with a factory, and the factory asks the
 * locator for what it needs through sl, so resolving one service pulls in the chain beneath it:
 * SyncEngine leads through the workers to the database, the HTTP client and secure storage. Some
 * factories also connect signals between services. The functions are collected into a main table
 * and a fallback table, and configureDependencies must register them before anything is resolved.
 * The factories must not form a cycle.
 */
#include "app/ServiceRegistrations.h"

#include "app/FeatureOutboxTargets.h"
#include "app/RegisterModule.h"
#include "app/window/SystemTrayController.h"
#include "core/cache/ScopedReadCacheImpl.h"
#include "core/network/DioClient.h"
#include "core/network/NetworkErrorHandler.h"
#include "core/network/NetworkInfoImpl.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/platform/QtLinkMonitor.h"
#include "core/security/DeviceSecurityService.h"
#include "core/storage/KeptEditsStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/storage/database/AppDatabase.h"
#include "core/sync/ConflictResolver.h"
#include "core/sync/PullWorker.h"
#include "core/sync/PushWorker.h"
#include "core/sync/SchoolNames.h"
#include "core/sync/SyncEngine.h"
#include "core/updater/AppUpdateService.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/services/AcademicStudentClassSource.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/auth/data/repositories/AuthRepositoryImpl.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/services/BiometricAuthService.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/FinancialExportService.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/productivity/services/FileHandlingService.h"
#include "features/productivity/services/GlobalSearchCoordinator.h"
#include "features/productivity/services/SecureExportService.h"
#include "features/productivity/services/UniversalExportService.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/reports/services/ReportReads.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"

#include <memory>

namespace {

// Registered under the interface, so NetworkInfo's factory asks for LinkMonitor and never names
// the Qt class. A replacement needs a change only here.
Registration linkMonitorRegistration() {
    return lazySingleton<LinkMonitor>([] { return std::make_unique<QtLinkMonitor>(); });
}

// In this table only SecureStorageService resolves this store. The other services reach it through
// that wrapper, so replacing the file store here changes it for all of them.
Registration secureKeyValueStoreRegistration() {
    return lazySingleton<SecureKeyValueStore>([] { return std::make_unique<FileSecureKeyValueStore>(); });
}

Registration secureStorageServiceRegistration() {
    return lazySingleton<SecureStorageService>(
        [] { return std::make_unique<SecureStorageService>(sl<SecureKeyValueStore>()); });
}

Registration keptEditsStoreRegistration() {
    return lazySingleton<KeptEditsStore>(
        [] { return std::make_unique<KeptEditsStore>(sl<SecureStorageService>()); });
}

// The client has to be shared: NetworkInfo and AuthBloc connect to the signals of this one
// instance, and requests made through a separately built DioClient would not reach them.
Registration dioClientRegistration() {
    return lazySingleton<DioClient>([] { return std::make_unique<DioClient>(sl<SecureStorageService>()); });
}

// Creating the database opens nothing: the store opens at its first statement.
Registration appDatabaseRegistration() {
    // Secure storage is resolved when this factory runs, before any statement, because
    // openConnection takes it as an argument.
    return lazySingleton<AppDatabase>(
        [] { return std::make_unique<AppDatabase>(openConnection(sl<SecureStorageService>())); });
}

Registration networkErrorHandlerRegistration() {
    return lazySingleton<NetworkErrorHandler>([] { return std::make_unique<NetworkErrorHandler>(); });
}

// This factory resolves DioClient, so DioClient's factory must not resolve NetworkInfo in turn:
// each would need the other built first. The connections are made here, so answers the client
// reported before NetworkInfo was first resolved do not reach it.
Registration networkInfoRegistration() {
    return lazySingleton<NetworkInfo>([] {
        // Held as the concrete type because the two slots are members of NetworkInfoImpl. As the
        // receiver of both connections, it is disconnected by Qt when it is destroyed.
        auto info = std::make_unique<NetworkInfoImpl>(sl<LinkMonitor>());
        // A request that got no answer says at once that the server is out of reach.
        QObject::connect(&sl<DioClient>(), &DioClient::requestUnanswered, info.get(),
                         &NetworkInfoImpl::reportUnanswered);
        // A good answer says just as soon that it is back.
        QObject::connect(&sl<DioClient>(), &DioClient::requestAnswered, info.get(),
                         &NetworkInfoImpl::reportAnswered);
        return info;
    });
}

// Goes to PullWorker only; PushWorker is built from the outbox targets instead.
Registration conflictResolverRegistration() {
    return lazySingleton<ConflictResolver>([] { return std::make_unique<ConflictResolver>(); });
}

Registration schoolNamesRegistration() {
    return lazySingleton<SchoolNames>([] { return std::make_unique<SchoolNames>(); });
}

Registration systemTrayControllerRegistration() {
    return lazySingleton<SystemTrayController>([] { return std::make_unique<SystemTrayController>(); });
}

// Built through RegisterModule because the updater needs a signal connected before the service
// takes it over.
Registration desktopUpdaterServiceRegistration() {
    return lazySingleton<DesktopUpdaterService>([] { return RegisterModule::updaterService(); });
}

// Resolving the repository resolves NetworkInfo too, so the client's answered and unanswered
// signals are already connected when the repository is built.
Registration authRepositoryRegistration() {
    return lazySingleton<AuthRepository>([] {
        return std::make_unique<AuthRepositoryImpl>(sl<DioClient>(), sl<SecureStorageService>(),
                                                    sl<NetworkInfo>());
    });
}

Registration deviceSecurityServiceRegistration() {
    return lazySingleton<DeviceSecurityService>([] {
        // The default exit routine ends the process at once, as a remote wipe requires.
        return std::make_unique<DeviceSecurityService>(sl<DioClient>(), sl<SecureStorageService>());
    });
}

// ScopedReadCache is in neither table below: configureDependencies passes its registration
// separately, and it must be in place before AuthBloc is first resolved. The sessionEnded
// connection exists only from the moment this factory has run, so an earlier signal from the
// client does not reach the bloc.
Registration authBlocRegistration() {
    return lazySingleton<AuthBloc>([] {
        // Kept in a local so that the signal can be connected before ownership passes to the
        // locator.
        auto bloc = std::make_unique<AuthBloc>(sl<AuthRepository>(), sl<ScopedReadCache>(),
                                               sl<BiometricAuthService>());
        // A session the server ended signs the user out, wherever the refused request came from.
        QObject::connect(&sl<DioClient>(), &DioClient::sessionEnded, bloc.get(), &AuthBloc::sessionEnded);
        return bloc;
    });
}

Registration biometricAuthServiceRegistration() {
    return lazySingleton<BiometricAuthService>(
        [] { return std::make_unique<BiometricAuthService>(sl<SecureStorageService>()); });
}

Registration appUpdateServiceRegistration() {
    return lazySingleton<AppUpdateService>(
        [] { return std::make_unique<AppUpdateService>(sl<DioClient>()); });
}

// Shares the database and the HTTP client with PushWorker, so pulled rows and queued writes go
// through the same AppDatabase object.
Registration pullWorkerRegistration() {
    return lazySingleton<PullWorker>([] {
        return std::make_unique<PullWorker>(sl<AppDatabase>(), sl<DioClient>(), sl<ConflictResolver>());
    });
}

// The features' targets are collected when this factory runs. A feature joins by being added in
// featureOutboxTargets, with no change here.
Registration outboxTargetsRegistration() {
    return lazySingleton<OutboxTargets>(
        [] { return std::make_unique<OutboxTargets>(featureOutboxTargets()); });
}

Registration pushWorkerRegistration() {
    return lazySingleton<PushWorker>(
        [] { return std::make_unique<PushWorker>(sl<AppDatabase>(), sl<DioClient>(), sl<OutboxTargets>()); });
}

// The top of the sync chain: resolving it builds both workers, the database object, the client and
// the device security service if they do not exist yet. The engine and both workers are given the
// same AppDatabase.
Registration syncEngineRegistration() {
    return lazySingleton<SyncEngine>([] {
        return std::make_unique<SyncEngine>(sl<NetworkInfo>(), sl<PushWorker>(), sl<PullWorker>(),
                                            sl<AppDatabase>(), sl<DeviceSecurityService>());
    });
}

Registration documentPrintingServiceRegistration() {
    return lazySingleton<DocumentPrintingService>([] { return std::make_unique<DocumentPrintingService>(); });
}

Registration universalExportServiceRegistration() {
    return lazySingleton<UniversalExportService>([] { return std::make_unique<UniversalExportService>(); });
}

// Resolving the HTTP client first keeps the table's creation order; the service itself needs nothing.
Registration fileHandlingServiceRegistration() {
    return lazySingleton<FileHandlingService>([] {
        // Called for its effect alone; the returned reference is dropped.
        sl<DioClient>();
        return std::make_unique<FileHandlingService>();
    });
}

Registration secureExportServiceRegistration() {
    return lazySingleton<SecureExportService>(
        [] { return std::make_unique<SecureExportService>(sl<DioClient>()); });
}

// Takes both the local database and the HTTP client, unlike the repositories below, which each
// take one or the other.
Registration globalSearchCoordinatorRegistration() {
    return lazySingleton<GlobalSearchCoordinator>(
        [] { return std::make_unique<GlobalSearchCoordinator>(sl<AppDatabase>(), sl<DioClient>()); });
}

Registration branchRemoteRepositoryRegistration() {
    return lazySingleton<BranchRemoteRepository>(
        [] { return std::make_unique<BranchRemoteRepository>(sl<DioClient>()); });
}

Registration notificationsRemoteRepositoryRegistration() {
    return lazySingleton<NotificationsRemoteRepository>(
        [] { return std::make_unique<NotificationsRemoteRepository>(sl<DioClient>()); });
}

Registration reportsRemoteRepositoryRegistration() {
    return lazySingleton<ReportsRemoteRepository>(
        [] { return std::make_unique<ReportsRemoteRepository>(sl<DioClient>()); });
}

// The platform figures the shell's sidebars and the dashboard both follow.
Registration platformFiguresRegistration() {
    // The one lookup here that allows for a missing registration: the others use sl. ReportReads
    // therefore has to accept whatever slIfRegistered gives when no ReportsRemoteRepository is
    // registered.
    return lazySingleton<ReportReads>(
        [] { return std::make_unique<ReportReads>(slIfRegistered<ReportsRemoteRepository>()); });
}

Registration libraryRemoteRepositoryRegistration() {
    return lazySingleton<LibraryRemoteRepository>(
        [] { return std::make_unique<LibraryRemoteRepository>(sl<DioClient>()); });
}

Registration platformTenantRepositoryRegistration() {
    return lazySingleton<PlatformTenantRepository>(
        [] { return std::make_unique<PlatformTenantRepository>(sl<DioClient>()); });
}

Registration feeRemoteRepositoryRegistration() {
    return lazySingleton<FeeRemoteRepository>(
        [] { return std::make_unique<FeeRemoteRepository>(sl<DioClient>()); });
}

Registration financialExportServiceRegistration() {
    return lazySingleton<FinancialExportService>([] { return std::make_unique<FinancialExportService>(); });
}

Registration receiptPrintingServiceRegistration() {
    return lazySingleton<ReceiptPrintingService>([] { return std::make_unique<ReceiptPrintingService>(); });
}

// Given secure storage and no HTTP client, while TransactionOutcomeVerifier below is given the
// client and no storage. Neither resolves the other, so code that needs both has to bring them
// together.
Registration paymentIntentRegistryRegistration() {
    return lazySingleton<PaymentIntentRegistry>(
        [] { return std::make_unique<PaymentIntentRegistry>(sl<SecureStorageService>()); });
}

Registration transactionOutcomeVerifierRegistration() {
    return lazySingleton<TransactionOutcomeVerifier>(
        [] { return std::make_unique<TransactionOutcomeVerifier>(sl<DioClient>()); });
}

Registration studentRemoteRepositoryRegistration() {
    return lazySingleton<StudentRemoteRepository>(
        [] { return std::make_unique<StudentRemoteRepository>(sl<DioClient>()); });
}

// The local repository is given only the database and the remote one only the HTTP client. Neither
// factory refers to the other; the attendance pair further down is split the same way.
Registration studentLocalRepositoryRegistration() {
    return lazySingleton<StudentLocalRepository>(
        [] { return std::make_unique<StudentLocalRepository>(sl<AppDatabase>()); });
}

Registration staffRemoteRepositoryRegistration() {
    return lazySingleton<StaffRemoteRepository>(
        [] { return std::make_unique<StaffRemoteRepository>(sl<DioClient>()); });
}

Registration academicsRepositoryRegistration() {
    return lazySingleton<AcademicsRepository>(
        [] { return std::make_unique<AcademicsRepository>(sl<DioClient>()); });
}

// Registered under the StudentClassSource interface, so code that asks for it does not depend on
// the academics feature. The implementation reads through the shared AcademicsRepository.
Registration studentClassSourceRegistration() {
    return lazySingleton<StudentClassSource>(
        [] { return std::make_unique<AcademicStudentClassSource>(sl<AcademicsRepository>()); });
}

// Built on the database alone, with no HTTP client of its own.
Registration examinationServiceRegistration() {
    return lazySingleton<ExaminationService>(
        [] { return std::make_unique<ExaminationService>(sl<AppDatabase>()); });
}

Registration attendanceRemoteRepositoryRegistration() {
    return lazySingleton<AttendanceRemoteRepository>(
        [] { return std::make_unique<AttendanceRemoteRepository>(sl<DioClient>()); });
}

Registration attendanceLocalRepositoryRegistration() {
    return lazySingleton<AttendanceLocalRepository>(
        [] { return std::make_unique<AttendanceLocalRepository>(sl<AppDatabase>()); });
}

} // namespace

// The rows need not follow the dependencies, since a factory looks up its services only when it
// runs: AuthBloc stands before the BiometricAuthService it needs. A new service needs both a
// function above and a row here; without the row it is not registered by this table.
RegistrationTable serviceRegistrationTable() {
    return {
        linkMonitorRegistration(),
        secureKeyValueStoreRegistration(),
        desktopUpdaterServiceRegistration(),
        networkErrorHandlerRegistration(),
        conflictResolverRegistration(),
        schoolNamesRegistration(),
        systemTrayControllerRegistration(),
        documentPrintingServiceRegistration(),
        universalExportServiceRegistration(),
        secureStorageServiceRegistration(),
        keptEditsStoreRegistration(),
        dioClientRegistration(),
        appDatabaseRegistration(),
        networkInfoRegistration(),
        authRepositoryRegistration(),
        deviceSecurityServiceRegistration(),
        authBlocRegistration(),
        biometricAuthServiceRegistration(),
        appUpdateServiceRegistration(),
        branchRemoteRepositoryRegistration(),
        notificationsRemoteRepositoryRegistration(),
        fileHandlingServiceRegistration(),
        secureExportServiceRegistration(),
        globalSearchCoordinatorRegistration(),
        reportsRemoteRepositoryRegistration(),
        platformFiguresRegistration(),
        platformTenantRepositoryRegistration(),
        feeRemoteRepositoryRegistration(),
        financialExportServiceRegistration(),
        receiptPrintingServiceRegistration(),
        paymentIntentRegistryRegistration(),
        transactionOutcomeVerifierRegistration(),
        studentRemoteRepositoryRegistration(),
        studentLocalRepositoryRegistration(),
        staffRemoteRepositoryRegistration(),
        academicsRepositoryRegistration(),
        studentClassSourceRegistration(),
        examinationServiceRegistration(),
        attendanceRemoteRepositoryRegistration(),
        attendanceLocalRepositoryRegistration(),
        libraryRemoteRepositoryRegistration(),
        pullWorkerRegistration(),
        outboxTargetsRegistration(),
        pushWorkerRegistration(),
        syncEngineRegistration(),
    };
}

// Every row here is also in the main table and comes from the same function, so both tables
// describe a service identically. Seven of these factories resolve DioClient, which this table
// does not register, so the client has to come from the main table. ReportsRemoteRepository is
// listed along with ReportReads, which looks it up.
RegistrationTable fallbackRegistrations() {
    return {
        universalExportServiceRegistration(),
        documentPrintingServiceRegistration(),
        fileHandlingServiceRegistration(),
        secureExportServiceRegistration(),
        networkErrorHandlerRegistration(),
        platformTenantRepositoryRegistration(),
        reportsRemoteRepositoryRegistration(),
        platformFiguresRegistration(),
        notificationsRemoteRepositoryRegistration(),
        branchRemoteRepositoryRegistration(),
        appUpdateServiceRegistration(),
    };
}

// Kept out of both tables and handed over as an argument of its own. Its factory needs no other
// service.
Registration scopedReadCacheRegistration() {
    return lazySingleton<ScopedReadCache>([] { return std::make_unique<ScopedReadCacheImpl>(); });
}

// Forwards to the overload with four arguments, filled with the application's locator and tables.
// That overload can also be given another locator or other tables.
void configureDependencies() {
    configureDependencies(ServiceLocator::instance(), serviceRegistrationTable(), fallbackRegistrations(),
                          scopedReadCacheRegistration());
}
