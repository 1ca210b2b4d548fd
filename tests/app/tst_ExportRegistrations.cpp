/*
 * Checks that the export services are registered by configureDependencies() and built on first
 * use, with one shared instance per type. One test works on the global locator, the other on a
 * local one filled from the fallback table.
 */
#include "app/ServiceRegistrations.h"
#include "core/network/DioClient.h"
#include "features/productivity/services/FileHandlingService.h"
#include "features/productivity/services/SecureExportService.h"
#include "features/productivity/services/UniversalExportService.h"
#include "support/TestAppDir.h"

#include <QTest>

class ExportRegistrationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ServiceLocator::instance().reset(); }

    void exportServicesAreLazySingletons() {
        TestAppDir dir;
        ServiceLocator& locator = ServiceLocator::instance();
        // Without this, an instance left by other code could make the hasInstance() check below
        // fail.
        locator.reset();
        configureDependencies();
        QVERIFY(locator.isRegistered<UniversalExportService>());
        QVERIFY(locator.isRegistered<FileHandlingService>());
        QVERIFY(locator.isRegistered<SecureExportService>());
        QVERIFY(!locator.hasInstance<DioClient>());

        FileHandlingService& files = sl<FileHandlingService>();
        // Resolving the file service built the client as well; a moment ago it did not exist.
        QVERIFY(locator.hasInstance<DioClient>());
        QCOMPARE(&sl<FileHandlingService>(), &files);
        QCOMPARE(&sl<SecureExportService>(), &sl<SecureExportService>());
    }

    void fallbacksFillAnEmptyTable() {
        ServiceLocator locator;
        configureDependencies(locator, {}, fallbackRegistrations(), scopedReadCacheRegistration());
        QVERIFY(locator.isRegistered<UniversalExportService>());
        QVERIFY(locator.isRegistered<FileHandlingService>());
        QVERIFY(locator.isRegistered<SecureExportService>());
    }
};

QTEST_GUILESS_MAIN(ExportRegistrationsTest)
#include "tst_ExportRegistrations.moc"
