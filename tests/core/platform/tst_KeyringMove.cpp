#include "core/platform/FileSecureKeyValueStore.h"
#include "support/FakeKeyring.h"
#include "support/TestAppDir.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList setAside(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
}

// A store written while no keyring answered: its key waits in the key file.
void writeWithoutKeyring(const QString& folder) {
    FakeKeyring absent;
    absent.noService = true;
    FileSecureKeyValueStore store(folder, absent);
    store.write(QStringLiteral("orvo_access_token"), QStringLiteral("token"));
    store.write(QStringLiteral("orvo_local_store_key"), QStringLiteral("store-key"));
    QVERIFY(QFile::exists(store.keyFilePath()));
}
} // namespace

// The key's move from its key file into the keyring, against a keyring double that can misbehave in
// the ways a desktop's keyring does.
class KeyringMoveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyFileMovesIntoAKeyringThatAnswers() {
        TestAppDir dir;
        writeWithoutKeyring(dir.path());
        FakeKeyring keyring;
        FileSecureKeyValueStore store(dir.path(), keyring);
        const QByteArray fileKey = contents(store.keyFilePath());

        QCOMPARE(store.read(QStringLiteral("orvo_access_token")), QStringLiteral("token"));
        QCOMPARE(keyring.entries.value(store.keyringAccount()), fileKey);
        QVERIFY(!QFile::exists(store.keyFilePath()));
        QVERIFY(store.protection().contains(QStringLiteral("keyring")));

        FileSecureKeyValueStore nextStart(dir.path(), keyring);
        QCOMPARE(nextStart.read(QStringLiteral("orvo_local_store_key")), QStringLiteral("store-key"));
        QCOMPARE(setAside(dir.path()), QStringList());
    }

    // The key file goes only once the keyring has taken the key and handed the same key back. A
    // keyring that refuses, drops the write or hands out another secret leaves the key in its file,
    // and the store is still whole at the next start with the same keyring.
    void keyFileStaysUntilTheKeyringProvablyHoldsTheKey_data() {
        QTest::addColumn<QString>("misbehaviour");
        QTest::newRow("write refused") << "refuse";
        QTest::newRow("write dropped") << "drop";
        QTest::newRow("another secret handed out") << "substitute";
    }
    void keyFileStaysUntilTheKeyringProvablyHoldsTheKey() {
        QFETCH(QString, misbehaviour);
        TestAppDir dir;
        writeWithoutKeyring(dir.path());
        FakeKeyring keyring;
        keyring.refuseWrites = misbehaviour == "refuse";
        keyring.dropWrites = misbehaviour == "drop";
        if (misbehaviour == "substitute")
            keyring.substitute = QByteArray(32, 'x');
        const QString keyFile = dir.path() + QStringLiteral("/secure_storage.key");
        const QByteArray fileKey = contents(keyFile);
        {
            FileSecureKeyValueStore store(dir.path(), keyring);
            QCOMPARE(store.read(QStringLiteral("orvo_access_token")), QStringLiteral("token"));
            QCOMPARE(keyring.stores, 1);
            QCOMPARE(contents(keyFile), fileKey);
            QVERIFY(store.protection().contains(QStringLiteral("file")));
        }
        FileSecureKeyValueStore nextStart(dir.path(), keyring);
        QCOMPARE(nextStart.read(QStringLiteral("orvo_local_store_key")), QStringLiteral("store-key"));
        QCOMPARE(contents(keyFile), fileKey);
        QCOMPARE(setAside(dir.path()), QStringList());
    }

    // A locked keyring that holds the key is "not yet": the read fails saying so, nothing moves, and
    // the same store reads once the keyring is unlocked, without a restart.
    void lockedKeyringIsReportedAndServesOnceUnlocked() {
        TestAppDir dir;
        FakeKeyring keyring;
        {
            FileSecureKeyValueStore earlier(dir.path(), keyring);
            earlier.write(QStringLiteral("a"), QStringLiteral("1"));
        }
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);

        keyring.locked = true;
        FileSecureKeyValueStore store(dir.path(), keyring);
        try {
            store.read(QStringLiteral("a"));
            QFAIL("a locked keyring read as if it answered");
        } catch (const KeyringUnavailableException& error) {
            QVERIFY(error.keyringLocked());
            QVERIFY2(error.message().contains(QStringLiteral("keyring is locked")),
                     qPrintable(error.message()));
        }
        QVERIFY_THROWS_EXCEPTION(KeyringUnavailableException,
                                 store.write(QStringLiteral("b"), QStringLiteral("2")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);

        keyring.locked = false;
        QCOMPARE(store.read(QStringLiteral("a")), QStringLiteral("1"));
    }

    // A kill between a temporary file's creation and its rename (during the key's move, the data
    // file re-marked) leaves the temporary beside the store; the next start removes it and nothing
    // else.
    void temporariesOfAnInterruptedWriteAreRemovedAtTheNextStart() {
        TestAppDir dir;
        writeWithoutKeyring(dir.path());
        const QDir folder(dir.path());
        const QString dataTemporary = QStringLiteral("secure_storage.dat.Ab3dE9");
        const QString keyTemporary = QStringLiteral("secure_storage.key.0zZ9aQ");
        const QString keptAside = QStringLiteral("secure_storage.dat.unreadable-20260101-120000");
        QVERIFY(QFile::copy(folder.filePath(QStringLiteral("secure_storage.dat")),
                            folder.filePath(dataTemporary)));
        QVERIFY(QFile::copy(folder.filePath(QStringLiteral("secure_storage.key")),
                            folder.filePath(keyTemporary)));
        QVERIFY(
            QFile::copy(folder.filePath(QStringLiteral("secure_storage.dat")), folder.filePath(keptAside)));

        FakeKeyring keyring;
        FileSecureKeyValueStore store(dir.path(), keyring);
        QCOMPARE(store.read(QStringLiteral("orvo_access_token")), QStringLiteral("token"));
        QCOMPARE(folder.entryList(QDir::Files),
                 (QStringList{QStringLiteral("secure_storage.dat"), keptAside}));
    }
};

QTEST_GUILESS_MAIN(KeyringMoveTest)
#include "tst_KeyringMove.moc"
