/*
 * Opens real TLS connections to a local backend and checks which certificates the client accepts
 * when it talks to the failover address instead of the cloud host name. Each row picks the
 * certificate the backend presents and the failover address that is configured. The client then
 * asks for the health route, which either answers 200 or fails in the handshake. The cloud host,
 * failover address and extra root are shared by the whole process and are undone after each row.
 */
#include "core/network/ApiConstants.h"
#include "core/network/CertificatePinning.h"
#include "core/network/DioClient.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"
#include "support/TestAppDir.h"
#include "support/TestCertificateAuthority.h"

#include <QTest>

namespace {
const QString cloudHost = QStringLiteral("cloud.test.example");
} // namespace

class CertificatePinningTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every row, also after a failed one or an early return. The empty list takes the
    // test root out again.
    void cleanup() {
        ApiConstants::resetToDefaults();
        CertificatePinning::setAdditionalRootCertificates({});
    }

    void failoverAddressIsCheckedAgainstTheCloudHostName_data() {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("failoverAddress");
        QTest::addColumn<bool>("accepted");
        // The name in the certificate is the cloud host, not the address connected to; it is
        // accepted because that address is the configured failover address.
        QTest::newRow("cloud host's chain at the failover address") << "cloud"
                                                                    << "127.0.0.1" << true;
        // Same certificate and same backend, but the configured failover address is another one,
        // so the cloud host's name does not count here.
        QTest::newRow("cloud host's chain at another address") << "cloud"
                                                               << "192.0.2.1" << false;
        // Signed by the accepted root and in date, so the name alone causes the refusal.
        QTest::newRow("wrong name") << "wrongName"
                                    << "127.0.0.1" << false;
        QTest::newRow("expired") << "expired"
                                 << "127.0.0.1" << false;
        QTest::newRow("self-signed") << "selfSigned"
                                     << "127.0.0.1" << false;
    }
    void failoverAddressIsCheckedAgainstTheCloudHostName() {
        QFETCH(QString, certificate);
        QFETCH(QString, failoverAddress);
        QFETCH(bool, accepted);

        // Declared first and so destroyed last, because the authority and the store below both use
        // its path.
        TestAppDir dir;
        TestCertificateAuthority authority(dir.path());
        FakeBackend::TlsFiles files;
        if (certificate == "cloud")
            files = authority.issue(cloudHost);
        else if (certificate == "wrongName")
            files = authority.issue("other.test.example");
        else if (certificate == "expired")
            files = authority.issue(cloudHost, TestCertificateAuthority::Validity::expired);
        else
            files = authority.selfSigned(cloudHost);
        FakeBackend backend(files);
        backend.on("GET", "/api/v1/health/", FakeResponse::json(200, R"({"ok":true})"));

        ApiConstants::setCloudHost(cloudHost);
        ApiConstants::setFailoverAddress(failoverAddress);
        // The root that signs the issued certificates is added for each row, so the wrong name and
        // expired rows do not fail merely for an unknown issuer.
        CertificatePinning::setAdditionalRootCertificates({authority.rootCertificate()});
        FileSecureKeyValueStore store(dir.path());
        SecureStorageService storage(store);
        DioClient client(storage);
        // The client gets the backend's own address, not the cloud host name, which makes this a
        // failover connection.
        client.updateBaseUrl(backend.url("/api/v1"));

        if (accepted) {
            QCOMPARE(awaitTask(client.get("/health/")).statusCode, 200);
            return;
        }
        try {
            awaitTask(client.get("/health/"));
            QFAIL("the certificate was accepted");
        } catch (const DioException& error) {
            QCOMPARE(int(error.type()), int(DioExceptionType::unknown)); // a failed handshake
            // The error carries neither text nor response, so callers have to cope with both being
            // empty.
            QVERIFY(!error.message());
            QVERIFY(!error.response());
        }
        // The refusal comes before any HTTP is exchanged, so no path or header reached the
        // backend.
        QCOMPARE(backend.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(CertificatePinningTest)
#include "tst_CertificatePinning.moc"
