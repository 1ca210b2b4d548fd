#include "core/platform/FileSecureKeyValueStore.h"
#include "core/platform/SecretServiceKeyring.h"
#include "core/storage/SecureStorageService.h"
#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/DatabaseConnection.h"
#include "support/AwaitTask.h"
#include "support/StoreRows.h"
#include "support/TestAppDir.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTest>

// A secret as the Secret Service passes it: (session, parameters, value, content type).
struct PlainSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
Q_DECLARE_METATYPE(PlainSecret)

QDBusArgument& operator<<(QDBusArgument& argument, const PlainSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PlainSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

using namespace std::chrono_literals;
using Status = SecretServiceKeyring::Answer::Status;

namespace {
// A locked keyring may wait for an unlock prompt that never comes on a headless machine.
constexpr auto kLockedTimeout = 3s;
// The login collection's password: the line run-with-keyring gives the daemon, newline and all.
const QByteArray kKeyringPassword = QByteArrayLiteral("\n");

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList setAside(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
}

QDBusMessage secretService(const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                          QStringLiteral("/org/freedesktop/secrets"), interface, method);
}

// A local store keyed through `storage`, holding one student.
void storeOneStudent(SecureStorageService& storage) {
    AppDatabase db(openConnection(storage));
    awaitTask(db.insert(sampleStudent(QStringLiteral("s1"))));
}

SecretServiceKeyring::Answer keyringEntry(const FileSecureKeyValueStore& store) {
    SecretServiceKeyring keyring(QString::fromLatin1(FileSecureKeyValueStore::keyringService));
    return keyring.lookup(store.keyringAccount());
}
} // namespace

// Runs on the private bus and keyring of tests/support/run-with-keyring.
class KeyringSecureStoreTest : public QObject {
    Q_OBJECT

    // Locks or unlocks the login collection on the running keyring daemon, as the desktop's lock
    // screen and unlock prompt would (the unlock without a prompt, with the collection's
    // password, through the daemon's own interface for that).
    static void setKeyringLocked(bool locked) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QDBusObjectPath collection(QStringLiteral("/org/freedesktop/secrets/collection/login"));
        if (locked) {
            QDBusMessage lock =
                secretService(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
            lock << QVariant::fromValue(QList<QDBusObjectPath>{collection});
            const QDBusMessage reply = bus.call(lock);
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
            return;
        }
        QDBusMessage open =
            secretService(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"));
        open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
        const QDBusMessage session = bus.call(open);
        QVERIFY2(session.type() == QDBusMessage::ReplyMessage, qPrintable(session.errorMessage()));
        QDBusMessage unlock =
            secretService(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                          QStringLiteral("UnlockWithMasterPassword"));
        unlock << QVariant::fromValue(collection)
               << QVariant::fromValue(PlainSecret{session.arguments().at(1).value<QDBusObjectPath>(),
                                                  {},
                                                  kKeyringPassword,
                                                  QStringLiteral("text/plain")});
        const QDBusMessage reply = bus.call(unlock);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

private Q_SLOTS:
    void initTestCase() {
        qDBusRegisterMetaType<PlainSecret>();
        SecretServiceKeyring keyring(QString::fromLatin1(FileSecureKeyValueStore::keyringService));
        const SecretServiceKeyring::Answer probe = keyring.lookup(QStringLiteral("probe"));
        if (!probe.keyringAnswered())
            QFAIL(qPrintable(QStringLiteral("No unlocked Secret Service on the session bus (%1); run this "
                                            "test through tests/support/run-with-keyring")
                                 .arg(probe.reason)));
    }

    void keyLivesOnlyInTheKeyring() {
        TestAppDir dir;
        FileSecureKeyValueStore store(dir.path());
        store.write(QStringLiteral("orvo_access_token"), QStringLiteral("token"));
        QVERIFY(!QFile::exists(store.keyFilePath()));
        const SecretServiceKeyring::Answer held = keyringEntry(store);
        QCOMPARE(held.status, Status::found);
        QCOMPARE(held.secret.size(), 32);
        QVERIFY(store.protection().contains(QStringLiteral("keyring")));

        FileSecureKeyValueStore reopened(dir.path());
        QCOMPARE(reopened.read(QStringLiteral("orvo_access_token")), QStringLiteral("token"));

        reopened.removeAll();
        QCOMPARE(keyringEntry(store).status, Status::absent);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // A store made while the keyring was locked keeps its key in a file until one answers; then
    // the key moves in and the file goes.
    void keyFileMovesIntoTheKeyringOnceOneAnswers() {
        TestAppDir dir;
        setKeyringLocked(true);
        {
            FileSecureKeyValueStore store(dir.path(), kLockedTimeout);
            store.write(QStringLiteral("a"), QStringLiteral("1"));
            QVERIFY(QFile::exists(store.keyFilePath()));
            QVERIFY(store.protection().contains(QStringLiteral("file")));
            // Still locked: the key file keeps serving, and stays.
            QCOMPARE(store.read(QStringLiteral("a")), QStringLiteral("1"));
            QVERIFY(QFile::exists(store.keyFilePath()));
        }
        setKeyringLocked(false);
        FileSecureKeyValueStore store(dir.path());
        const QByteArray fileKey = contents(store.keyFilePath());
        QCOMPARE(store.read(QStringLiteral("a")), QStringLiteral("1"));
        QVERIFY(!QFile::exists(store.keyFilePath()));
        QCOMPARE(keyringEntry(store).secret, fileKey);
        QVERIFY(store.protection().contains(QStringLiteral("keyring")));
        QCOMPARE(setAside(dir.path()), QStringList());

        // The data file no longer needs the key file: a later store reads it through the keyring.
        FileSecureKeyValueStore later(dir.path());
        later.write(QStringLiteral("b"), QStringLiteral("2"));
        QCOMPARE(later.read(QStringLiteral("a")), QStringLiteral("1"));
        QVERIFY(!QFile::exists(store.keyFilePath()));
    }

    // The keyring is asked once a run: a keyring locked later (a screen lock) does not stop a
    // store that already found its key.
    void aRunningStoreKeepsTheKeyItFound() {
        TestAppDir dir;
        FileSecureKeyValueStore store(dir.path(), kLockedTimeout);
        store.write(QStringLiteral("a"), QStringLiteral("1"));
        setKeyringLocked(true);
        QCOMPARE(store.read(QStringLiteral("a")), QStringLiteral("1"));
        store.write(QStringLiteral("b"), QStringLiteral("2"));
        setKeyringLocked(false);
        QCOMPARE(FileSecureKeyValueStore(dir.path()).read(QStringLiteral("b")), QStringLiteral("2"));
    }

    // A locked keyring holding the key is "not yet", never "lost": the secure store reports it,
    // the local store stays closed, nothing is moved aside, and all is there after the unlock.
    void lockedKeyringMovesNothingAndServesAfterTheUnlock() {
        TestAppDir dir;
        const QString secure = dir.path() + QStringLiteral("/secure");
        {
            FileSecureKeyValueStore store(secure);
            SecureStorageService storage(store);
            storeOneStudent(storage);
        }
        const QStringList before = QDir(secure).entryList(QDir::Files);

        setKeyringLocked(true);
        {
            FileSecureKeyValueStore store(secure, kLockedTimeout);
            SecureStorageService storage(store);
            try {
                store.read(QStringLiteral("orvo_local_store_key"));
                QFAIL("a locked keyring read as if it answered");
            } catch (const KeyringUnavailableException& error) {
                QVERIFY2(error.keyringLocked(), qPrintable(error.message()));
            }
            AppDatabase db(openConnection(storage));
            QVERIFY_THROWS_EXCEPTION(SecureStorageException, awaitTask(db.getAllStudents()));
            QVERIFY(db.connection().setAsideStorePath().isEmpty());
        }
        QCOMPARE(QDir(secure).entryList(QDir::Files), before);
        QCOMPARE(setAside(secure), QStringList());
        QCOMPARE(setAside(dir.appDataPath()), QStringList());

        setKeyringLocked(false);
        FileSecureKeyValueStore store(secure);
        SecureStorageService storage(store);
        AppDatabase db(openConnection(storage));
        QCOMPARE(awaitTask(db.getAllStudents()).size(), 1);
    }

    // Only a key the keyring positively does not have, with no key file either, is lost: the
    // stores are moved aside as when a key file is lost, and new ones begin.
    void keyGoneFromTheKeyringAndNoKeyFileIsLost() {
        TestAppDir dir;
        const QString secure = dir.path() + QStringLiteral("/secure");
        {
            FileSecureKeyValueStore store(secure);
            SecureStorageService storage(store);
            storeOneStudent(storage);
        }
        // Gone between two runs: the running store keeps the key it found for the rest of its run.
        FileSecureKeyValueStore store(secure);
        SecretServiceKeyring keyring(QString::fromLatin1(FileSecureKeyValueStore::keyringService));
        QCOMPARE(keyring.erase(store.keyringAccount()).status, Status::absent);

        SecureStorageService storage(store);
        AppDatabase fresh(openConnection(storage));
        QCOMPARE(awaitTask(fresh.getAllStudents()).size(), 0);
        QVERIFY(QFile::exists(fresh.connection().setAsideStorePath()));
        QCOMPARE(setAside(secure).size(), 1);
        QCOMPARE(keyringEntry(store).status, Status::found);
        QVERIFY(!QFile::exists(store.keyFilePath()));
    }
};

QTEST_GUILESS_MAIN(KeyringSecureStoreTest)
#include "tst_KeyringSecureStore.moc"
