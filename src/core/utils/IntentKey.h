#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// One idempotency key per write intent (the entries a confirmation sends): a confirmation retried
// after a failure sends the same key, so the server cannot apply it twice; a changed intent, or one
// that went through, gets a fresh one.
class IntentKey final {
public:
    QString keyFor(const QStringList& entries);
    // After a confirmed write: the next intent, even an equal one, is a new write.
    void renew() { m_current.reset(); }

private:
    struct Intent {
        QStringList entries;
        QString key;
    };
    std::optional<Intent> m_current;
};
