/*
 * Sets up TLS checking on one request at a time, leaving plain http requests untouched. Extra
 * roots sit in a shared list that is read whenever a request is configured, so they must be set
 * before the requests that need them.
 */
#include "core/network/CertificatePinning.h"

#include "core/network/ApiConstants.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {
QList<QSslCertificate>& additionalRoots() {
    static QList<QSslCertificate> roots;
    return roots;
}

bool isFailoverHost(const QString& host) {
    const QString failover = ApiConstants::failoverAddress();
    if (failover.isEmpty())
        return false;
    const QHostAddress address(host);
    const QHostAddress failoverAddress(failover);
    // Parsed addresses are compared so that two spellings of one address match, such as "::1" and
    // "0:0:0:0:0:0:0:1"; otherwise the text decides.
    if (!address.isNull() && !failoverAddress.isNull())
        return address.isEqual(failoverAddress);
    return host.compare(failover, Qt::CaseInsensitive) == 0;
}
} // namespace

void configureCertificatePinning(QNetworkRequest& request) {
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!additionalRoots().isEmpty())
        configuration.addCaCertificates(additionalRoots());
    request.setSslConfiguration(configuration);
    // Only the name that is compared changes; chain and validity are still checked in full.
    if (isFailoverHost(request.url().host()))
        request.setPeerVerifyName(ApiConstants::cloudHost());
}

// Replaces the earlier list; an empty one leaves only the default configuration's roots.
void CertificatePinning::setAdditionalRootCertificates(const QList<QSslCertificate>& roots) {
    additionalRoots() = roots;
}
