#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// Where the store key is kept between runs. The registration wires it to SecureStorageService;
// tests give an in-memory one.
struct StoreKeyAccess {
    std::function<QCoro::Task<std::optional<QString>>()> read;
    std::function<QCoro::Task<>(QString)> write;
};

// The secure-storage entry that holds the store key.
inline const QString localStoreKeyName = QStringLiteral("orvo_local_store_key");

// 32 bytes from the operating system's random generator, hex-encoded (64 characters).
QString generateStoreKey();

// The kept key; on the first opening (nothing kept yet) `beforeNewKey` runs, then a new key is made
// and kept before it is used, so a store is never encrypted under a key that could be lost.
// Failures, `beforeNewKey`'s among them, propagate and make no key.
QCoro::Task<QString> obtainStoreKey(StoreKeyAccess access, std::function<void()> beforeNewKey = {});
