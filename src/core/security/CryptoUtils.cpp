/*
 * Derives a salted hash from a PIN with OpenSSL and checks a PIN by deriving it again. The caller
 * has to keep the salt from newSalt beside the hash, since the hash text contains neither the salt
 * nor the iteration count; changing pinHashIterations therefore makes existing hashes stop
 * matching.
 */
#include "core/security/CryptoUtils.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {
// In bytes, the output size of SHA-256; as hexadecimal text it becomes 64 characters.
constexpr int hashLength = 32;
}

QByteArray CryptoUtils::newSalt() {
    QByteArray salt(saltLength, Qt::Uninitialized);
    // RAND_bytes returns 1 only on success, so the uninitialized buffer is never handed out
    // unfilled.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltLength) != 1)
        throw std::runtime_error("The secure random source failed.");
    return salt;
}

QString CryptoUtils::hashPin(const QString& value, const QByteArray& salt) {
    const QByteArray utf8 = value.toUtf8();
    QByteArray derived(hashLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          static_cast<int>(salt.size()), pinHashIterations, EVP_sha256(), hashLength,
                          reinterpret_cast<unsigned char*>(derived.data())) != 1)
        throw std::runtime_error("Key derivation failed.");
    return QString::fromLatin1(derived.toHex());
}

bool CryptoUtils::verifyPin(const QString& value, const QString& storedHash, const QByteArray& salt) {
    const QByteArray expected = storedHash.toLatin1();
    const QByteArray actual = hashPin(value, salt).toLatin1();
    // CRYPTO_memcmp reads the same number of bytes from both sides, so a shorter stored hash must
    // be turned away first.
    if (expected.size() != actual.size())
        return false;
    return CRYPTO_memcmp(expected.constData(), actual.constData(), static_cast<size_t>(actual.size())) == 0;
}
