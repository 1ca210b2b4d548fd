#pragma once

#include <QByteArray>
#include <QString>

// The desktop's keyring as the secure store talks to it: one secret per account, each call finished
// before it returns. SecretServiceKeyring reaches the real one; tests put a double in its place.
class Keyring {
public:
    struct Answer {
        enum class Status {
            found,     // the entry is there (`secret`)
            absent,    // the keyring answered that it has no such entry
            noService, // no keyring answers here
            failed,    // locked, refused, busy or too slow this time (`reason`)
        };
        Status status = Status::failed;
        QByteArray secret;
        QString reason;
        // Failed because the keyring is locked: its user can unlock it and try again.
        bool locked = false;

        bool keyringAnswered() const { return status == Status::found || status == Status::absent; }
    };

    virtual ~Keyring() = default;

    virtual Answer lookup(const QString& account) = 0;
    // `found` once the keyring has taken the secret.
    virtual Answer store(const QString& account, const QByteArray& secret) = 0;
    // `absent` once the entry is gone (or was never there).
    virtual Answer erase(const QString& account) = 0;
};
