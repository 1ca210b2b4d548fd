#pragma once

#include <QString>
#include <stdexcept>

// The secure store could not be read or written (unreadable, undecryptable or unwritable file).
class SecureStorageException : public std::runtime_error {
public:
    explicit SecureStorageException(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};

// The secure store's files are sound but its key, kept in the desktop's keyring, cannot be had this
// time: the keyring is locked, refuses or does not answer. Nothing was moved aside, and the next use
// asks the keyring again. The message is meant for the user.
class KeyringUnavailableException final : public SecureStorageException {
public:
    KeyringUnavailableException(bool keyringLocked, const QString& reason)
        : SecureStorageException(
              keyringLocked
                  ? QStringLiteral("The desktop's keyring is locked, and the key to the sign-in and data "
                                   "saved on this computer is kept in it. Unlock the keyring, then try "
                                   "again.")
                  : QStringLiteral("The desktop's keyring did not give out the key to the sign-in and data "
                                   "saved on this computer (%1). Try again once it answers.")
                        .arg(reason))
        , m_keyringLocked(keyringLocked) {}

    bool keyringLocked() const { return m_keyringLocked; }

private:
    bool m_keyringLocked;
};
