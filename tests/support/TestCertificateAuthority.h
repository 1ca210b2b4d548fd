#pragma once

#include "support/FakeBackend.h"

#include <QSslCertificate>
#include <QString>
#include <memory>

// A certificate authority made on the fly for TLS tests: its root goes into the client's trusted
// list, and it issues server certificates (PEM files in `directory`) for the fake backend.
class TestCertificateAuthority final {
public:
    enum class Validity { current, expired };

    explicit TestCertificateAuthority(QString directory);
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    QSslCertificate rootCertificate() const;
    // A server certificate for `hostName` (subject and DNS alternative name), signed by this root.
    FakeBackend::TlsFiles issue(const QString& hostName, Validity validity = Validity::current);
    // A certificate for `hostName` that signs itself, so no trusted root vouches for it.
    FakeBackend::TlsFiles selfSigned(const QString& hostName);

private:
    struct Key;
    FakeBackend::TlsFiles write(const QString& stem, void* certificate, void* key);

    QString m_directory;
    std::unique_ptr<Key> m_key;
    void* m_root = nullptr;
    int m_serial = 1;
};
