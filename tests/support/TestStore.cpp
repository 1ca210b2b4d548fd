/*
 * Supplies the store key from memory and opens stores with it; the closures from access() capture
 * the TestKeyStore, so it must outlive the databases built on it.
 */
#include "support/TestStore.h"

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <stdexcept>

StoreKeyAccess TestKeyStore::access() {
    return {[this] { return read(); }, [this](QString value) { return write(std::move(value)); }};
}

QCoro::Task<std::optional<QString>> TestKeyStore::read() {
    ++reads;
    // Zero still suspends until the event loop runs; only a negative delay skips the timer.
    if (delayMs >= 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delayMs);
        co_await timer;
    }
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return, which would empty the member.
    co_return std::optional<QString>(key);
}

QCoro::Task<> TestKeyStore::write(QString value) {
    ++writes;
    // A failed write is counted too, but leaves the old key.
    if (failWrites)
        throw std::runtime_error("secure storage is not writable");
    key = std::move(value);
    co_return;
}

std::unique_ptr<AppDatabase> makeTestDatabase(TestKeyStore& keys, const QString& folder) {
    return std::make_unique<AppDatabase>(std::make_unique<DatabaseConnection>(keys.access(), folder));
}

Connection openRawStore(const QString& path, const std::optional<QString>& key) {
    Connection connection = Connection::open(path);
    // Doubled quotes keep the key inside its SQL literal: a'b is sent as 'a''b'.
    if (key)
        connection.execute(QStringLiteral("PRAGMA key = '%1';").arg(QString(*key).replace("'", "''")));
    return connection;
}
