#pragma once

#include "core/network/WriteOutcome.h"

#include <QString>
#include <QStringList>
#include <optional>

// One idempotency key per write intent (the entries a confirmation sends). The same entries sent
// again after an outcome in doubt go with the same key, so a server that honours keys applies them
// at most once; changed entries, a refusal or a recorded write start a new intent with a new key.
class IntentKey final {
public:
    QString keyFor(const QStringList& entries);
    // Keeps the key while the outcome is in doubt, and after an attempt that never left, which
    // leaves the intent as it was (an earlier attempt may still be in doubt).
    void settle(WriteResult result) {
        if (result == WriteResult::recorded || result == WriteResult::refused)
            renew();
    }
    // The next intent, even an equal one, is a new write.
    void renew() { m_current.reset(); }

private:
    struct Intent {
        QStringList entries;
        QString key;
    };
    std::optional<Intent> m_current;
};
