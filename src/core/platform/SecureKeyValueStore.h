#pragma once

#include "core/storage/SecureStorageException.h"

#include <QString>
#include <optional>

// A small key-value store of texts that the operating system keeps away from other users. Every
// operation finishes before it returns; failures throw SecureStorageException and never read as an
// empty value.
class SecureKeyValueStore {
public:
    virtual ~SecureKeyValueStore() = default;

    virtual std::optional<QString> read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    // Removing an absent key changes nothing.
    virtual void remove(const QString& key) = 0;
    // Removes every entry, even when the stored data can no longer be read.
    virtual void removeAll() = 0;
    // What protects the entries, in the user's words, as the last operation found it; empty when
    // not known yet.
    virtual QString protection() const { return {}; }
};
