#pragma once

#include "core/storage/database/AppDatabase.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// An in-memory keeper of the store key for tests, counting reads and writes. With a delay set,
// every read waits that long first, so an opening stays in progress across an event-loop turn.
class TestKeyStore final {
public:
    std::optional<QString> key;
    int reads = 0;
    int writes = 0;
    int delayMs = -1; // < 0: answer without suspending
    bool failWrites = false;

    StoreKeyAccess access();

    QCoro::Task<std::optional<QString>> read();
    QCoro::Task<> write(QString value);
};

// An AppDatabase over the store file in `folder` (empty: the per-user data folder, which
// TestAppDir points into a temporary folder) keyed through `keys`.
std::unique_ptr<AppDatabase> makeTestDatabase(TestKeyStore& keys, const QString& folder = {});

// Opens a store file directly, keyed with `key` (none: unkeyed), for checks behind AppDatabase.
Connection openRawStore(const QString& path, const std::optional<QString>& key);
