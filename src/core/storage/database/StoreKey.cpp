/*
 * Makes a random store key and hands out the kept one, creating it only when none is there.
 */
#include "core/storage/database/StoreKey.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <array>

QString generateStoreKey() {
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    QString key = QString::fromLatin1(bytes.toHex());
    words.fill(0);
    return key;
}

// The access functions are taken by value, so they live in the coroutine's frame across its
// suspensions. An empty kept key counts as none.
QCoro::Task<QString> obtainStoreKey(StoreKeyAccess access, std::function<void()> beforeNewKey) {
    const std::optional<QString> kept = co_await access.read();
    if (kept && !kept->isEmpty())
        co_return *kept;
    if (beforeNewKey)
        beforeNewKey();
    QString key = generateStoreKey();
    auto writeTask = access.write(key);
    co_await std::move(writeTask);
    co_return key;
}
