/*
 * Runs applyStoredServerAddress against an in-memory store and checks that the stored text, the
 * DioClient base URL and ApiConstants agree afterwards. A test puts an address under
 * orvo_server_url, waits for the task to finish and then compares. Missing, empty and failing
 * storage are covered too, where start-up has to carry on.
 */
#include "app/Startup.h"
#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/storage/SecureStorageService.h"
#include "support/AwaitTask.h"
#include "support/MemoryStorageServices.h"

#include <QTest>

class StartupTest : public QObject {
    Q_OBJECT

    MemorySecureStore* m_store = nullptr;

private Q_SLOTS:
    // Qt Test calls this before every data row as well, so an address applied by one row cannot
    // reach the next through the static ApiConstants.
    void init() {
        ApiConstants::resetToDefaults();
        m_store = &registerMemoryStorageServices();
    }

    void storedAddressIsRewritten_data() {
        const QString cloud = ApiConstants::cloudApiRoot();
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // stored and applied afterwards
        QTest::newRow("localhost with port and path") << "http://localhost:8000/api/v1" << cloud;
        QTest::newRow("loopback ip, any scheme") << "https://127.0.0.1" << cloud;
        // The match is on part of the text: "my-localhost.example" contains "localhost", so the
        // whole address, /api/v2 included, gives way to the cloud root.
        QTest::newRow("loopback inside a longer text") << "http://my-localhost.example/api/v2" << cloud;
        QTest::newRow("capital LOCALHOST is not replaced") << "http://LOCALHOST:8000"
                                                           << "http://LOCALHOST:8000/api/v1";
        QTest::newRow("blanks and trailing slashes") << "  https://school.example.org//  "
                                                     << "https://school.example.org/api/v1";
        // An address that already ends in an api path keeps its version and loses just the slash.
        QTest::newRow("already an api path") << "https://school.example.org/api/v2/"
                                             << "https://school.example.org/api/v2";
        QTest::newRow("blanks only") << "   " << cloud;
    }
    void storedAddressIsRewritten() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        m_store->values.insert("orvo_server_url", stored);
        awaitTask(applyStoredServerAddress(ServiceLocator::instance()));
        QCOMPARE(m_store->values.value("orvo_server_url"), expected);
        // The client's base URL ends in a slash, while the stored text and ApiConstants have none.
        QCOMPARE(sl<DioClient>().baseUrl(), expected + "/");
        QCOMPARE(ApiConstants::baseUrl(), expected);
    }

    void nothingStoredChangesNothing_data() {
        QTest::addColumn<bool>("hasEntry");
        QTest::newRow("no entry") << false;
        QTest::newRow("empty entry") << true;
    }
    void nothingStoredChangesNothing() {
        QFETCH(bool, hasEntry);
        if (hasEntry)
            m_store->values.insert("orvo_server_url", "");
        const QString before = ApiConstants::baseUrl();
        awaitTask(applyStoredServerAddress(ServiceLocator::instance()));
        QCOMPARE(m_store->writes, 0);
        QVERIFY(!ServiceLocator::instance().hasInstance<DioClient>());
        QCOMPARE(ApiConstants::baseUrl(), before);
    }

    void brokenStoreDoesNotStopStartUp() {
        m_store->values.insert("orvo_server_url", "https://school.example.org");
        m_store->failReads = true;
        awaitTask(applyStoredServerAddress(ServiceLocator::instance())); // must not throw
        m_store->failReads = false;
        m_store->failWrites = true;
        awaitTask(applyStoredServerAddress(ServiceLocator::instance()));
        // The failed write leaves the entry as it was, without the /api/v1 a successful run would
        // add.
        QCOMPARE(m_store->values.value("orvo_server_url"), QStringLiteral("https://school.example.org"));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_Startup.moc"
