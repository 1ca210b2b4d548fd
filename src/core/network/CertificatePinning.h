#pragma once

#include <QList>
#include <QSslCertificate>

class QNetworkRequest;

// Gives a request the server certificate check: the ordinary chain, validity and host-name
// validation, except that a request to the failover address is checked against the cloud host
// name (its certificate is issued for that name). Nothing else ever makes a failed certificate
// acceptable. Call it on every request of every client that talks to the backend.
void configureCertificatePinning(QNetworkRequest& request);

namespace CertificatePinning {
// Roots trusted beside the system's (tests use their own certificate authority).
void setAdditionalRootCertificates(const QList<QSslCertificate>& roots);
} // namespace CertificatePinning
