/*
 * Checks how DeviceSecurityService reads the server's answer about this device and what its wipe
 * does to local data. DeviceFixture supplies a fake backend, saved tokens and a store directory,
 * and replaces the end of the process with a list of exit codes. A revoked answer leads from
 * checkDeviceStatus into the wipe, which clears the secure storage, overwrites and deletes the
 * store files and then reports exit code 0. Other answers must leave everything in place.
 */
#include "core/security/DeviceSecurityService.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/MemorySecureStore.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

// Lets the test table hold the enum in a QVariant column and QFETCH take it out again.
Q_DECLARE_METATYPE(DeviceStatus)

char* toString(DeviceStatus status) {
    // QCOMPARE calls this to print a mismatch and frees the result with delete[], so it has to be
    // a fresh copy from qstrdup.
    return qstrdup(qPrintable(deviceStatusName(status)));
}

namespace {

struct DeviceFixture : BackendClient {
    QList<int> exitCodes;
    QString storeDirectory = dir.path() + QStringLiteral("/data");
    // Members are initialized in order of declaration, so the directory above is ready when the
    // service receives it. The callback only notes the code, which lets a test look at what is
    // left after a wipe.
    DeviceSecurityService service{client, storage, [this](int code) { exitCodes << code; }, storeDirectory};

    DeviceFixture() {
        // Opening a file for writing does not create its directory, so this comes before any
        // writeFile.
        QDir().mkpath(storeDirectory);
        // "acc" and "s1" come back in the request headers that answers() checks. A saved token and
        // server address also show whether a wipe took place.
        awaitTask(storage.saveAuthTokens("acc", "ref", "s1"));
        awaitTask(storage.saveServerUrl("https://school.test/api/v1"));
    }

    QString storeFile(const char* suffix = "") const {
        return service.storeFilePath() + QLatin1String(suffix);
    }

    void writeFile(const QString& path, const QByteArray& content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

} // namespace

class TestDeviceSecurityService : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void transportFailureIsUnknown();
    void wipeShredsStoreFilesAndEnds();
    void shreddedFileHoldsZerosBeforeItIsDeleted();
    void wipeGoesOnWhenTheSecureStoreCannotBeCleared();
};

void TestDeviceSecurityService::answers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<DeviceStatus>("expected");

    QTest::newRow("revoked in capitals")
        << 200 << QByteArray(R"({"status": "REVOKED"})") << DeviceStatus::revoked;
    // The flag alone is enough, even against a status of "active".
    QTest::newRow("flag with any status")
        << 200 << QByteArray(R"({"status": "active", "is_revoked": true})") << DeviceStatus::revoked;
    QTest::newRow("active") << 200 << QByteArray(R"({"status": "active", "is_revoked": false})")
                            << DeviceStatus::active;
    // Text is not a JSON boolean, so it does not count as the flag and must not set off a wipe.
    QTest::newRow("flag as text") << 200 << QByteArray(R"({"is_revoked": "true"})") << DeviceStatus::active;
    // Valid JSON without an object counts as active, while a body that cannot be parsed, as in the
    // last two rows, gives unknown.
    QTest::newRow("array body") << 200 << QByteArray(R"(["revoked"])") << DeviceStatus::active;
    // The HTTP status decides first: a 404 must not wipe the device, whatever its body says.
    QTest::newRow("not found") << 404 << QByteArray(R"({"status": "revoked"})") << DeviceStatus::unknown;
    QTest::newRow("empty body") << 200 << QByteArray() << DeviceStatus::unknown;
    QTest::newRow("not json") << 200 << QByteArray("revoked") << DeviceStatus::unknown;
}

void TestDeviceSecurityService::answers() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(DeviceStatus, expected);
    DeviceFixture f;
    f.backend.on("GET", "/api/v1/desktop/device-status/", FakeResponse::json(status, body));

    QCOMPARE(awaitTask(f.service.checkDeviceStatus()), expected);
    const bool wiped = expected == DeviceStatus::revoked;
    QCOMPARE(f.exitCodes, wiped ? QList<int>{0} : QList<int>{});
    // The address is gone exactly when the answer was revoked.
    QCOMPARE(!awaitTask(f.storage.getServerUrl()), wiped);
    // The request was sent before any wipe, so even in the revoked rows it carries the saved token
    // and tenant.
    const RecordedRequest request = f.backend.requests().constFirst();
    QCOMPARE(request.header("authorization"), QStringLiteral("Bearer acc"));
    QCOMPARE(request.header("x-tenant-id"), QStringLiteral("s1"));
}

void TestDeviceSecurityService::transportFailureIsUnknown() {
    DeviceFixture f;
    // Nothing normally listens on port 1, so the connection fails and no answer comes at all.
    // Losing the network must not cost the user the saved login.
    f.client.updateBaseUrl(QStringLiteral("http://127.0.0.1:1/api/v1"));
    QCOMPARE(awaitTask(f.service.checkDeviceStatus()), DeviceStatus::unknown);
    QVERIFY(f.exitCodes.isEmpty());
    QVERIFY(awaitTask(f.storage.getAccessToken()));
}

void TestDeviceSecurityService::wipeShredsStoreFilesAndEnds() {
    DeviceFixture f;
    // 204,817 bytes, which is no multiple of 1,024, so a wipe that works in blocks also meets a
    // partial last one.
    f.writeFile(f.storeFile(), QByteArray(200 * 1024 + 17, 'S'));
    f.writeFile(f.storeFile("-wal"), QByteArray("wal"));
    // An empty file has nothing to overwrite but must still be deleted.
    f.writeFile(f.storeFile("-shm"), QByteArray());
    // No "-journal" file: it is skipped and the wipe still ends the process.
    const QString unrelated = f.storeDirectory + QStringLiteral("/other.txt");
    // Shares the directory with the store and must survive, so the wipe cannot simply remove the
    // whole folder.
    f.writeFile(unrelated, "keep");

    awaitTask(f.service.executeRemoteDeviceWipe());

    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(f.storeFile(suffix)), suffix);
    QVERIFY(QFile::exists(unrelated));
    QVERIFY(!awaitTask(f.storage.getAccessToken()));
    QVERIFY(!awaitTask(f.storage.getServerUrl()));
    QCOMPARE(f.exitCodes, QList<int>{0});
}

void TestDeviceSecurityService::shreddedFileHoldsZerosBeforeItIsDeleted() {
    DeviceFixture f;
    const QByteArray original(70 * 1024 + 3, 'x');
    f.writeFile(f.storeFile(), original);
    // A second name for the same file outlives the delete and shows what was written before it.
    const QString witness = f.storeDirectory + QStringLiteral("/witness");
    // A hard link shares the file's data, so the zeros show up here only if the store was
    // overwritten in place. Writing a new file and renaming it over the old one would leave the
    // "x" bytes behind this name.
    QCOMPARE(::link(QFile::encodeName(f.storeFile()).constData(), QFile::encodeName(witness).constData()), 0);

    awaitTask(f.service.executeRemoteDeviceWipe());

    QVERIFY(!QFile::exists(f.storeFile()));
    QFile file(witness);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // All 71,683 bytes must be zero and the length unchanged, so cutting the file short would fail
    // as well.
    QCOMPARE(file.readAll(), QByteArray(original.size(), '\0'));
    QCOMPARE(f.exitCodes, QList<int>{0});
}

void TestDeviceSecurityService::wipeGoesOnWhenTheSecureStoreCannotBeCleared() {
    DeviceFixture f;
    MemorySecureStore brokenStore;
    brokenStore.failClear = true;
    SecureStorageService brokenStorage(brokenStore);
    QList<int> exitCodes;
    // A second service over the failing storage, with its own exit codes. It gets the fixture's
    // directory, so the paths from f.storeFile() are its store files too.
    DeviceSecurityService service(
        f.client, brokenStorage, [&exitCodes](int code) { exitCodes << code; }, f.storeDirectory);
    f.writeFile(f.storeFile(), QByteArray(1024, 'S'));
    f.writeFile(f.storeFile("-wal"), QByteArray("wal"));

    awaitTask(service.executeRemoteDeviceWipe());

    QVERIFY(!QFile::exists(f.storeFile()));
    QVERIFY(!QFile::exists(f.storeFile("-wal")));
    // The failed clear neither stops the deletion nor changes the exit code, and the end is still
    // reported once.
    QCOMPARE(exitCodes, QList<int>{0});
}

QTEST_GUILESS_MAIN(TestDeviceSecurityService)
#include "tst_DeviceSecurityService.moc"
