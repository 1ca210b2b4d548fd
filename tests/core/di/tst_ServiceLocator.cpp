/*
 * Checks that the ServiceLocator builds registered services on first request, keeps one instance
 * of each, and reports missing or repeated registrations as errors. The row helpers produce
 * Registration values that configureDependencies() takes as a main table, fallbacks and one extra
 * row. Tests that use those rows work on the shared instance, which init() and cleanup() reset;
 * the others use a local locator. Since registering a type twice throws, a configureDependencies()
 * call that returns normally already proves that duplicates were skipped.
 */
#include "core/di/Injection.h"

#include <QTest>

namespace {
// Counts Storage and Client constructions together, so a Client built along with its Storage adds
// 2.
int g_created = 0;

struct Storage {
    Storage() { ++g_created; }
};
struct Client {
    explicit Client(Storage& s)
        : storage(s) {
        ++g_created;
    }
    // Held by reference, not owned: the Storage must live as long as the Client uses it. Its
    // address also lets a test check which instance was injected.
    Storage& storage;
};
struct Info {
    virtual ~Info() = default;
    virtual int kind() const = 0;
};
struct InfoImpl final : Info {
    int kind() const override { return 42; }
};
struct Flaky {};
struct Fallback {};

Registration storageRow() {
    return lazySingleton<Storage>([] { return std::make_unique<Storage>(); });
}
Registration clientRow() {
    // The dependency is resolved when the factory runs, not when the row is made, so the order of
    // rows in the table doesn't matter.
    return lazySingleton<Client>([] { return std::make_unique<Client>(sl<Storage>()); });
}
Registration fallbackRow() {
    return lazySingleton<Fallback>([] { return std::make_unique<Fallback>(); });
}
} // namespace

class ServiceLocatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // The shared instance keeps registrations between tests, and a leftover Storage row would
        // make the next registration of it throw.
        ServiceLocator::instance().reset();
        g_created = 0;
    }
    void cleanup() { ServiceLocator::instance().reset(); }

    void createsLazilyOnceAndSharesDependencies() {
        auto& locator = ServiceLocator::instance();
        configureDependencies(locator, {storageRow(), clientRow()}, {}, {});
        QVERIFY(locator.isRegistered<Storage>() && locator.isRegistered<Client>());
        // Registration alone constructs nothing. The first request for Client then builds Storage
        // and Client, and the later requests leave the count at 2.
        QCOMPARE(g_created, 0);

        Client& client = locator.get<Client>();
        QCOMPARE(g_created, 2);
        QCOMPARE(&client.storage, &locator.get<Storage>());
        QCOMPARE(&client, &locator.get<Client>());
        QCOMPARE(g_created, 2);
    }

    void interfaceResolvesToItsImplementation() {
        ServiceLocator locator;
        locator.registerLazySingleton<Info>([] { return std::make_unique<InfoImpl>(); });
        QCOMPARE(locator.get<Info>().kind(), 42);
    }

    void errorsNameTheType() {
        ServiceLocator locator;
        try {
            locator.get<Storage>();
            QFAIL("resolving an unregistered type must fail");
        } catch (const ServiceLocatorError& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("Storage"));
        }
        locator.registerLazySingleton<Storage>([] { return std::make_unique<Storage>(); });
        // A second registration is refused even though no Storage has been created yet.
        QVERIFY_THROWS_EXCEPTION(ServiceLocatorError, locator.registerLazySingleton<Storage>(
                                                          [] { return std::make_unique<Storage>(); }));
    }

    void failedCreationLeavesNoInstanceAndRetries() {
        ServiceLocator locator;
        int attempts = 0;
        locator.registerLazySingleton<Flaky>([&attempts] {
            // Fails on the first call only. The exception must reach the caller unchanged, and the
            // registration must survive it, so that the second get() runs the factory again and
            // brings attempts to 2.
            if (++attempts == 1)
                throw std::runtime_error("store locked");
            return std::make_unique<Flaky>();
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, locator.get<Flaky>());
        QVERIFY(!locator.hasInstance<Flaky>());
        locator.get<Flaky>();
        QCOMPARE(attempts, 2);
        QVERIFY(locator.hasInstance<Flaky>());
    }

    void fallbacksFillOnlyWhatTheTableLacks() {
        auto& locator = ServiceLocator::instance();
        // Storage is in both tables; adding the fallback copy as well would throw, so only
        // Fallback may be taken from the second list.
        configureDependencies(locator, {storageRow()}, {storageRow(), fallbackRow()}, {});
        QVERIFY(locator.isRegistered<Fallback>());
        QVERIFY(locator.isRegistered<Storage>());
        // A table that already has every fallback registers nothing twice.
        locator.reset();
        configureDependencies(locator, {storageRow(), fallbackRow()}, {fallbackRow()}, {});
        QVERIFY(locator.isRegistered<Fallback>());
    }

    void scopedCacheRowIsAddedOnlyWhenMissing() {
        auto& locator = ServiceLocator::instance();
        // Registered directly, ahead of the configuration, to show that the extra row is checked
        // against what the locator already holds and not just against the tables passed in.
        locator.registerLazySingleton<Storage>([] { return std::make_unique<Storage>(); });
        configureDependencies(locator, {}, {}, storageRow());
        QVERIFY(locator.isRegistered<Storage>());
    }
};

QTEST_GUILESS_MAIN(ServiceLocatorTest)
#include "tst_ServiceLocator.moc"
