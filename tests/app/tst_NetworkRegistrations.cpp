/*
 * Checks that network, storage and directory services are registered and resolve to shared
 * instances. Building DioClient must bring SecureStorageService with it, and a saved setting must
 * reach a file in the test's own data folder. The tests share the global locator, so each one
 * resets it before registering, and cleanup() empties it again.
 */
#include "app/ServiceRegistrations.h"
#include "core/network/DioClient.h"
#include "core/network/NetworkErrorHandler.h"
#include "core/network/NetworkInfo.h"
#include "core/platform/LinkMonitor.h"
#include "core/platform/SecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/TestAppDir.h"

#include <QTest>

class NetworkRegistrationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ServiceLocator::instance().reset(); }

    void networkAndStorageServicesResolveToSharedInstances() {
        // Stays in scope for the whole test, because the store writes its file below this folder.
        TestAppDir dir;
        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        configureDependencies();
        QVERIFY(locator.isRegistered<LinkMonitor>());
        QVERIFY(locator.isRegistered<SecureKeyValueStore>());
        QVERIFY(locator.isRegistered<NetworkErrorHandler>());
        QVERIFY(locator.isRegistered<SecureStorageService>());
        QVERIFY(locator.isRegistered<DioClient>());
        QVERIFY(locator.isRegistered<NetworkInfo>());
        QVERIFY(!locator.hasInstance<SecureStorageService>());

        DioClient& client = sl<DioClient>();
        // The store was unbuilt before the client was asked for, so the client's construction
        // created it.
        QVERIFY(locator.hasInstance<SecureStorageService>());
        QCOMPARE(&sl<DioClient>(), &client);

        // The registered store is the real encrypted file store in the application data folder.
        awaitTask(sl<SecureStorageService>().saveThemeMode("dark"));
        QVERIFY(QFile::exists(dir.appDataPath() + "/secure_storage.dat"));

        // The status is read as soon as the service is built, before any connectivity check has
        // been waited for.
        QCOMPARE(sl<NetworkInfo>().status(), NetworkStatus::checking);
    }

    void directoryRepositoriesAreRegistered() {
        TestAppDir dir;
        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        configureDependencies();
        QVERIFY(locator.isRegistered<StudentRemoteRepository>());
        QVERIFY(locator.isRegistered<StudentLocalRepository>());
        QVERIFY(locator.isRegistered<StaffRemoteRepository>());
        QVERIFY(locator.isRegistered<AcademicsRepository>());
        // Two lookups must give the same address, not just equal objects.
        QCOMPARE(&sl<StudentRemoteRepository>(), &sl<StudentRemoteRepository>());
    }
};

QTEST_GUILESS_MAIN(NetworkRegistrationsTest)
#include "tst_NetworkRegistrations.moc"
