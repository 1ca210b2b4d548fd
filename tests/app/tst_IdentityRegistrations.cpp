/*
 * Checks the registrations around sign-in: resolving AuthBloc builds what it depends on, and
 * nothing is built before that. The second test passes an empty main table, so that the fallback
 * table and the separate cache registration have to supply the services.
 */
#include "app/ServiceRegistrations.h"
#include "core/cache/ScopedReadCache.h"
#include "core/network/DioClient.h"
#include "core/network/NetworkInfo.h"
#include "core/security/DeviceSecurityService.h"
#include "core/storage/SecureStorageService.h"
#include "core/updater/AppUpdateService.h"
#include "core/updater/DesktopUpdaterService.h"
#include "features/auth/data/repositories/AuthRepository.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/services/BiometricAuthService.h"
#include "support/TestAppDir.h"

#include <QTest>

class IdentityRegistrationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ServiceLocator::instance().reset(); }

    void authBlocResolvesItsCollaboratorsOnce() {
        TestAppDir dir;
        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        configureDependencies();
        QVERIFY(locator.isRegistered<ScopedReadCache>());
        QVERIFY(locator.isRegistered<DesktopUpdaterService>());
        QVERIFY(locator.isRegistered<AuthRepository>());
        QVERIFY(locator.isRegistered<DeviceSecurityService>());
        QVERIFY(locator.isRegistered<AuthBloc>());
        QVERIFY(locator.isRegistered<BiometricAuthService>());
        QVERIFY(locator.isRegistered<AppUpdateService>());
        QVERIFY(!locator.hasInstance<AuthRepository>());

        AuthBloc& bloc = sl<AuthBloc>();
        QVERIFY(std::holds_alternative<AuthInitial>(bloc.state()));
        // The single sl<AuthBloc>() call above has to account for all six, directly or through one
        // another, since nothing else was resolved in this test.
        for (bool created : {locator.hasInstance<AuthRepository>(), locator.hasInstance<ScopedReadCache>(),
                             locator.hasInstance<BiometricAuthService>(), locator.hasInstance<DioClient>(),
                             locator.hasInstance<SecureStorageService>(), locator.hasInstance<NetworkInfo>()})
            QVERIFY(created);
        // Registered but not needed to construct the bloc, so it must still be unbuilt.
        QVERIFY(!locator.hasInstance<DeviceSecurityService>());
        QCOMPARE(&sl<AuthBloc>(), &bloc);
    }

    void fallbackFillsMissingUpdateService() {
        ServiceLocator locator;
        // The empty braces are the main table; ScopedReadCache comes in through the last argument.
        configureDependencies(locator, {}, fallbackRegistrations(), scopedReadCacheRegistration());
        QVERIFY(locator.isRegistered<AppUpdateService>());
        QVERIFY(locator.isRegistered<ScopedReadCache>());
    }
};

QTEST_GUILESS_MAIN(IdentityRegistrationsTest)
#include "tst_IdentityRegistrations.moc"
