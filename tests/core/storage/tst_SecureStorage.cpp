/*
 * Checks how named values are kept by SecureStorageService over two stores:
 * FileSecureKeyValueStore in a test folder, and MemorySecureStore, which counts reads and can be
 * told to refuse writes. Calls through the service give tasks that awaitTask runs to their end,
 * while the file store is called directly. What one store object wrote is checked through a new
 * store and a new service over the same folder, since a service remembers session values. The
 * damage tests change the files before the first read, then look at what is reported, rewritten
 * and left in the folder.
 */
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "support/AwaitTask.h"
#include "support/MemorySecureStore.h"
#include "support/TestAppDir.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

namespace {
// A file that cannot be opened gives the same empty result as an empty file, so a missing key file
// can be read here without a failure.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. The bytes reach the disk when `file` goes out of scope, before the
// caller's next step. A failed open is recorded as a test failure but returns from this helper
// alone.
void overwrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
// The mask drops the file type bits, so the result compares directly with an octal mode such as
// 0600. A failed stat gives 0, which cannot pass for 0600.
unsigned modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777u) : 0u;
}
} // namespace

class SecureStorageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namedKeysRoundTripAndStayApart() {
        TestAppDir dir;
        FileSecureKeyValueStore store(dir.path());
        SecureStorageService storage(store);

        QCOMPARE(awaitTask(storage.getAccessToken()), std::nullopt);
        awaitTask(storage.saveAuthTokens("access-1", "refresh-1", ""));
        awaitTask(storage.saveOfflineCredentials("hash", R"({"user":"ü"})", "teacher"));
        awaitTask(storage.saveServerUrl("https://school.example/api/v1"));
        awaitTask(storage.saveThemeMode("dark"));
        awaitTask(storage.write("orvo_local_store_key", "k"));

        // A second store over the same folder sees everything: nothing lives only in memory.
        FileSecureKeyValueStore reopened(dir.path());
        // The service has to be new as well as the store: `storage` could answer the tokens from
        // memory.
        SecureStorageService again(reopened);
        QCOMPARE(awaitTask(again.getAccessToken()), QStringLiteral("access-1"));
        QCOMPARE(awaitTask(again.getRefreshToken()), QStringLiteral("refresh-1"));
        QCOMPARE(awaitTask(again.getTenantId()), QString("")); // empty, not absent
        QCOMPARE(awaitTask(again.getOfflineProfile()), QStringLiteral(R"({"user":"ü"})"));
        QCOMPARE(awaitTask(again.read("orvo_local_store_key")), QStringLiteral("k"));

        // Cleared through `again` and checked through `cleared`, because `storage` still remembers
        // the tokens it saved itself. The reads through `storage` below are of the other names,
        // which clearing the tokens must leave in place.
        awaitTask(again.clearAuthTokens());
        FileSecureKeyValueStore third(dir.path());
        SecureStorageService cleared(third);
        QCOMPARE(awaitTask(cleared.getAccessToken()), std::nullopt);
        QCOMPARE(awaitTask(cleared.getRefreshToken()), std::nullopt);
        QCOMPARE(awaitTask(cleared.getTenantId()), std::nullopt);
        QCOMPARE(awaitTask(storage.getOfflineUsername()), QStringLiteral("teacher"));
        QCOMPARE(awaitTask(storage.getOfflinePinHash()), QStringLiteral("hash"));
        QCOMPARE(awaitTask(storage.getServerUrl()), QStringLiteral("https://school.example/api/v1"));
        QCOMPARE(awaitTask(storage.getThemeMode()), QStringLiteral("dark"));

        awaitTask(storage.saveThemeMode("light"));
        QCOMPARE(awaitTask(storage.getThemeMode()), QStringLiteral("light"));

        // Unlike clearAuthTokens, this also removes the server address, the theme, the offline
        // profile and the key written under a name of the caller's choosing.
        awaitTask(storage.clearAll());
        QCOMPARE(awaitTask(storage.getServerUrl()), std::nullopt);
        QCOMPARE(awaitTask(storage.getThemeMode()), std::nullopt);
        QCOMPARE(awaitTask(storage.getOfflineProfile()), std::nullopt);
        QCOMPARE(awaitTask(storage.read("orvo_local_store_key")), std::nullopt);
    }

    // Every request reads the session values: the store is asked once, and every write through the
    // service (sign-in, refresh, school switch, sign-out, a key of the caller's naming) is what the
    // next read returns. A write that fails leaves the value to the store.
    void sessionValuesAreReadOnceAndFollowEveryWrite() {
        MemorySecureStore store;
        // Put straight into the store, past the service, so the first read has to go there.
        store.values.insert(SecureStorageService::accessTokenKey, "stored");
        SecureStorageService storage(store);

        for (int i = 0; i < 3; ++i) {
            QCOMPARE(awaitTask(storage.getAccessToken()), QStringLiteral("stored"));
            QCOMPARE(awaitTask(storage.getTenantId()), std::nullopt);
        }
        // Three rounds over two names cost two reads: one for the token, one for the school id. An
        // absent value is therefore remembered as well as a present one.
        QCOMPARE(store.reads, 2);

        awaitTask(storage.saveAuthTokens("a2", "r2", "school-2"));
        QCOMPARE(awaitTask(storage.getAccessToken()), QStringLiteral("a2"));
        QCOMPARE(awaitTask(storage.getTenantId()), QStringLiteral("school-2"));
        // The generic write under the school id's key must update the same remembered value that
        // saveAuthTokens sets.
        awaitTask(storage.write(SecureStorageService::tenantIdKey, "school-3"));
        QCOMPARE(awaitTask(storage.getTenantId()), QStringLiteral("school-3"));
        awaitTask(storage.clearAuthTokens());
        QCOMPARE(awaitTask(storage.getAccessToken()), std::nullopt);
        QCOMPARE(awaitTask(storage.getRefreshToken()), std::nullopt);
        // Still two, although the refresh token was first asked for after the clear: saving and
        // clearing tell the service the value without a read.
        QCOMPARE(store.reads, 2);

        store.failWrites = true;
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, awaitTask(storage.saveAuthTokens("a3", "r3", "s")));
        store.failWrites = false;
        // A third value, neither the cleared one nor "a3", shows that the read after the failed
        // save comes from the store.
        store.values.insert(SecureStorageService::accessTokenKey, "what the store holds");
        QCOMPARE(awaitTask(storage.getAccessToken()), QStringLiteral("what the store holds"));

        store.values.insert(SecureStorageService::tenantIdKey, "school-4");
        awaitTask(storage.clearAll());
        QCOMPARE(awaitTask(storage.getTenantId()), std::nullopt);
        // Two more than before: one read for the access token after the failed save, one for the
        // school id after clearAll.
        QCOMPARE(store.reads, 4);
    }

    void filesAreOwnerOnlyAndHoldNoPlainText() {
        TestAppDir dir;
        FileSecureKeyValueStore store(dir.path());
        store.write("orvo_access_token", "very-secret-token");
        // The data file and the key file must both be readable and writable by their owner alone.
        QCOMPARE(modeOf(store.dataFilePath()), 0600u);
        QCOMPARE(modeOf(store.keyFilePath()), 0600u);
        QVERIFY(!contents(store.dataFilePath()).contains("very-secret-token"));
        QVERIFY(!contents(store.dataFilePath()).contains("orvo_access_token"));
        // No temporary file is left beside the store.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void removingAnAbsentKeyLeavesTheFileAlone() {
        TestAppDir dir;
        FileSecureKeyValueStore store(dir.path());
        store.write("a", "1");
        const QByteArray before = contents(store.dataFilePath());
        store.remove("b");
        QCOMPARE(contents(store.dataFilePath()), before);
        // Removing a key that exists does take effect, so the unchanged bytes above do not come
        // from a remove that does nothing.
        store.remove("a");
        QCOMPARE(store.read("a"), std::nullopt);
    }

    // Run without a session bus: a store whose key lives in a keyring that this session cannot
    // reach (a remote login, a session without a keyring) cannot be opened yet, and nothing moves.
    void keyInAKeyringOutOfReachIsNotLost() {
        TestAppDir dir;
        FileSecureKeyValueStore store(dir.path());
        // Opening a file for writing does not create its folder, and the store has written nothing
        // here yet.
        QVERIFY(QDir().mkpath(dir.path()));
        // Sealed data with no key file beside it, 4 + 60 = 64 bytes. The "key missing" row further
        // down differs: there the store wrote the data with a key file of its own.
        const QByteArray sealed = QByteArrayLiteral("OSK1") + QByteArray(60, '\x01');
        overwrite(store.dataFilePath(), sealed);
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, store.read(QStringLiteral("orvo_access_token")));
        QVERIFY_THROWS_EXCEPTION(SecureStorageException,
                                 store.write(QStringLiteral("a"), QStringLiteral("1")));
        QCOMPARE(contents(store.dataFilePath()), sealed);
        // The data file is still alone in the folder: no new key was made and no copy was moved
        // aside.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QString::fromLatin1(store.dataFileName)});
    }

    void unreadableStoreIsMovedAsideAndStartsEmpty_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("flipped byte") << "flip";
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("other key") << "otherKey";
        QTest::newRow("key missing") << "noKey";
        QTest::newRow("short key") << "shortKey";
    }
    // Each row harms either the data or the key, and the outcome expected is the same: both files
    // that exist are set aside, even when only one was harmed.
    void unreadableStoreIsMovedAsideAndStartsEmpty() {
        QFETCH(QString, damage);
        TestAppDir dir;
        {
            FileSecureKeyValueStore written(dir.path());
            SecureStorageService writer(written);
            awaitTask(writer.saveAuthTokens("a", "r", "t"));
        }
        // Damaged between two runs: a running store keeps the key it found.
        FileSecureKeyValueStore store(dir.path());
        SecureStorageService storage(store);
        QByteArray data = contents(store.dataFilePath());
        if (damage == "flip") {
            // Changes one bit in the middle and keeps the length, so only a check of the content
            // can notice it.
            data[data.size() / 2] = static_cast<char>(data[data.size() / 2] ^ 0x01);
            overwrite(store.dataFilePath(), data);
        } else if (damage == "truncate") {
            overwrite(store.dataFilePath(), data.left(10));
        } else if (damage == "otherKey") {
            overwrite(store.keyFilePath(), QByteArray(32, 'x'));
        } else if (damage == "noKey") {
            QVERIFY(QFile::remove(store.keyFilePath()));
        } else {
            overwrite(store.keyFilePath(), QByteArray(5, 'x'));
        }
        // Taken after the damage and before the first read, because that read may already move the
        // files away.
        const QByteArray damagedData = contents(store.dataFilePath());
        const QByteArray damagedKey = contents(store.keyFilePath());

        // Nothing to read any more, but no lock-out: the store reads as empty and takes new values.
        QCOMPARE(awaitTask(storage.getAccessToken()), std::nullopt);
        awaitTask(storage.saveAuthTokens("a2", "r2", "t2"));
        QCOMPARE(awaitTask(storage.getAccessToken()), QStringLiteral("a2"));
        QCOMPARE(modeOf(store.dataFilePath()), 0600u);

        // The unreadable files are kept beside the new ones, under a time-stamped name.
        const QStringList dataAside =
            QDir(dir.path()).entryList({QStringLiteral("secure_storage.dat.unreadable-*")}, QDir::Files);
        // One copy only, although a read, a save and another read have passed since the damage.
        QCOMPARE(dataAside.size(), 1);
        QCOMPARE(contents(dir.path() + QLatin1Char('/') + dataAside.front()), damagedData);
        const QStringList keyAside =
            QDir(dir.path()).entryList({QStringLiteral("secure_storage.key.unreadable-*")}, QDir::Files);
        // With "noKey" there was no key file left to set aside.
        QCOMPARE(keyAside.size(), damage == "noKey" ? 0 : 1);
        if (!keyAside.isEmpty())
            QCOMPARE(contents(dir.path() + QLatin1Char('/') + keyAside.front()), damagedKey);
    }
};

// Runs the slots under a QCoreApplication, without a display. The .moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SecureStorageTest)
#include "tst_SecureStorage.moc"
