/*
 * Builds X.509 certificates with OpenSSL: one root kept in memory, and server certificates written
 * out as PEM pairs. Each is made in the same order: fields and public key, issuer name,
 * extensions, then the signature, which must come last because it covers all the rest. The root
 * key signs what issue() makes, while selfSigned() signs with the new certificate's own key. Both
 * hand their OpenSSL objects to write(), which frees them.
 */
#include "support/TestCertificateAuthority.h"

#include <QFile>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!key)
        qFatal("TestCertificateAuthority: key generation failed");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context supplies both certificates for values worked out from keys: "hash" digests the
    // subject's public key, and "keyid" copies the issuer's subject key identifier. The public key
    // and the issuer's identifier must therefore already be in place.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        qFatal("TestCertificateAuthority: bad extension %s", value);
    // X509_add_ext stores a copy, at the end of the list for -1, so the local extension still has
    // to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Unsigned certificate for `commonName` over `key`, valid from `fromDays` to `toDays` around now.
X509* newCertificate(int serial, const QString& commonName, EVP_PKEY* key, long fromDays, long toDays) {
    X509* certificate = X509_new();
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // The offset is in seconds from now: -1 day gives -86400, so the certificate is already valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(certificate), toDays * 86400);
    X509_set_pubkey(certificate, key);
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.constData()), -1, -1, 0);
    return certificate;
}

void makeServerCertificate(X509* certificate, X509* issuer, const QString& hostName) {
    addExtension(certificate, issuer, NID_basic_constraints, "CA:FALSE");
    addExtension(certificate, issuer, NID_ext_key_usage, "serverAuth");
    addExtension(certificate, issuer, NID_subject_alt_name, qPrintable(QStringLiteral("DNS:") + hostName));
}

} // namespace

struct TestCertificateAuthority::Key {
    EVP_PKEY* key = newKey();
    ~Key() { EVP_PKEY_free(key); }
};

TestCertificateAuthority::TestCertificateAuthority(QString directory)
    : m_directory(std::move(directory))
    , m_key(std::make_unique<Key>()) {
    X509* root = newCertificate(m_serial++, QStringLiteral("Orvo Test Root"), m_key->key, -1, 30);
    X509_set_issuer_name(root, X509_get_subject_name(root));
    addExtension(root, root, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(root, root, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(root, root, NID_subject_key_identifier, "hash");
    X509_sign(root, m_key->key, EVP_sha256());
    m_root = root;
}

TestCertificateAuthority::~TestCertificateAuthority() {
    X509_free(static_cast<X509*>(m_root));
}

QSslCertificate TestCertificateAuthority::rootCertificate() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, static_cast<X509*>(m_root));
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // The data pointer belongs to the BIO, so the bytes are copied and parsed before BIO_free.
    QSslCertificate certificate(QByteArray(data, static_cast<qsizetype>(length)), QSsl::Pem);
    BIO_free(bio);
    return certificate;
}

FakeBackend::TlsFiles TestCertificateAuthority::issue(const QString& hostName, Validity validity) {
    auto* root = static_cast<X509*>(m_root);
    EVP_PKEY* key = newKey();
    const bool expired = validity == Validity::expired;
    // An expired certificate runs from ten days ago to two days ago, a current one from yesterday
    // to 30 days ahead.
    X509* certificate = newCertificate(m_serial++, hostName, key, expired ? -10 : -1, expired ? -2 : 30);
    X509_set_issuer_name(certificate, X509_get_subject_name(root));
    makeServerCertificate(certificate, root, hostName);
    addExtension(certificate, root, NID_authority_key_identifier, "keyid");
    X509_sign(certificate, m_key->key, EVP_sha256());
    // m_serial has already moved on: the root took 1, so a first leaf carries serial 2 and the
    // file stem "leaf3".
    return write(QStringLiteral("leaf%1").arg(m_serial), certificate, key);
}

FakeBackend::TlsFiles TestCertificateAuthority::selfSigned(const QString& hostName) {
    EVP_PKEY* key = newKey();
    X509* certificate = newCertificate(m_serial++, hostName, key, -1, 30);
    X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
    makeServerCertificate(certificate, certificate, hostName);
    X509_sign(certificate, key, EVP_sha256());
    return write(QStringLiteral("self%1").arg(m_serial), certificate, key);
}

FakeBackend::TlsFiles TestCertificateAuthority::write(const QString& stem, void* certificate, void* key) {
    const FakeBackend::TlsFiles files{m_directory + QLatin1Char('/') + stem + QStringLiteral(".crt"),
                                      m_directory + QLatin1Char('/') + stem + QStringLiteral(".key")};
    BIO* certificateFile = BIO_new_file(qPrintable(files.certificateChainPem), "w");
    BIO* keyFile = BIO_new_file(qPrintable(files.privateKeyPem), "w");
    // The directory must already exist, since opening a file does not create it.
    if (!certificateFile || !keyFile)
        qFatal("TestCertificateAuthority: cannot write into %s", qPrintable(m_directory));
    PEM_write_bio_X509(certificateFile, static_cast<X509*>(certificate));
    // Without a cipher the key is written unencrypted, so it loads without a passphrase.
    PEM_write_bio_PrivateKey(keyFile, static_cast<EVP_PKEY*>(key), nullptr, nullptr, 0, nullptr, nullptr);
    BIO_free(certificateFile);
    BIO_free(keyFile);
    X509_free(static_cast<X509*>(certificate));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key));
    return files;
}
