#pragma once

#include "core/platform/SecureKeyValueStore.h"

#include <QMap>

// A secure key-value store in memory whose reads and writes can be made to fail, for tests of code
// that must survive a broken store.
class MemorySecureStore final : public SecureKeyValueStore {
public:
    std::optional<QString> read(const QString& key) override {
        if (failReads)
            throw SecureStorageException("store unreadable");
        ++reads;
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    void write(const QString& key, const QString& value) override {
        if (failWrites)
            throw SecureStorageException("store unwritable");
        values.insert(key, value);
        ++writes;
    }
    void remove(const QString& key) override { values.remove(key); }
    void removeAll() override {
        if (failClear)
            throw SecureStorageException("store not cleared");
        values.clear();
    }

    QMap<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    bool failClear = false;
    int writes = 0;
    int reads = 0;
};
