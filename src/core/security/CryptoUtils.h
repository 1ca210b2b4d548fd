#pragma once

#include <QByteArray>
#include <QString>

// Hashing of the offline credential. The salt is random per installation and kept in secure
// storage by the caller; the slow key derivation makes a stolen hash expensive to guess.
class CryptoUtils final {
public:
    CryptoUtils() = delete;

    static constexpr int pinHashIterations = 200000;
    static constexpr int saltLength = 16;

    // `saltLength` bytes from the system's secure random source. Throws std::runtime_error when
    // the source fails.
    static QByteArray newSalt();

    // PBKDF2-HMAC-SHA256 of the UTF-8 value under the salt, as 64 lower-case hexadecimal digits.
    static QString hashPin(const QString& value, const QByteArray& salt);

    // Whether `value` hashes to `storedHash`, compared in constant time.
    static bool verifyPin(const QString& value, const QString& storedHash, const QByteArray& salt);
};
