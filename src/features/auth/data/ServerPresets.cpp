/*
 * Offers the two built-in cloud servers, turns a server address into a short label, and probes an
 * address over HTTP. The label and the preset check both search the address for the hosts in the
 * preset list, so a change to that list reaches both. The probe stands apart: it works on whatever
 * address it is given and reports failures as a result.
 */
#include "features/auth/data/ServerPresets.h"

#include "core/network/ApiConstants.h"
#include "core/network/DioException.h"
#include "core/network/HttpClient.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcConnectionTest, "app.network.connectiontest")

bool ServerPreset::isRecommended() const {
    return url == ApiConstants::sanitizeBaseUrl(QString());
}

// The order matters: serverDisplayLabel takes entry 0 as the primary and entry 1 as the failover.
QList<ServerPreset> serverPresets() {
    return {
        {QStringLiteral("Production Cloud (Primary)"), ApiConstants::cloudApiRoot(),
         ApiConstants::cloudHost(), QStringLiteral("Primary secure cloud server (Recommended)")},
        {QStringLiteral("Production Cloud (Secondary / Failover)"), ApiConstants::failoverApiRoot(),
         ApiConstants::failoverAddress(),
         QStringLiteral("Direct connection failover for DNS latency or network issues")},
    };
}

QString serverDisplayLabel(const QString& currentServerUrl) {
    const QList<ServerPreset> presets = serverPresets();
    const ServerPreset& failover = presets.at(1);
    if (currentServerUrl == failover.url || currentServerUrl.contains(failover.host))
        return QStringLiteral("Cloud Failover");
    // An address without a scheme parses with no host, so it is labelled as the primary below.
    // Port 8000 is shown as host:8000; port() is -1 where none is given.
    const QUrl address(currentServerUrl);
    if (currentServerUrl.isEmpty() || currentServerUrl.contains(presets.at(0).host) ||
        address.host().isEmpty())
        return QStringLiteral("Cloud Primary");
    // A school's own server is named, so nobody takes it for the cloud service.
    return address.port() < 0 ? address.host() : address.host() + u':' + QString::number(address.port());
}

bool isPresetServer(const QString& currentServerUrl) {
    for (const ServerPreset& preset : serverPresets()) {
        if (currentServerUrl.contains(preset.host))
            return true;
    }
    return false;
}

QString ConnectionTest::healthAddress(const QString& url) {
    // An address ending in "/api" or "/api/" gives "/api/health/" either way.
    return url + (url.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           QStringLiteral("health/");
}

// The address is taken by value because the coroutine may outlive the caller's string.
QCoro::Task<ConnectionTestResult> ConnectionTest::run(QString url, std::chrono::milliseconds timeout) {
    const QString unreachable = QStringLiteral("Connection timed out or server unreachable");
    QElapsedTimer stopwatch;
    stopwatch.start();
    HttpClient::Options options;
    options.timeouts.connect = timeout;
    options.timeouts.receive = timeout;
    // With a timeout of 5 s, the whole request may take 10 s.
    options.timeouts.total = 2 * timeout; // a trickled answer must not hold the dialog for a minute
    HttpClient client(options);
    RequestOptions request;
    request.method = QStringLiteral("GET");
    request.path = healthAddress(url);
    try {
        auto sendTask = client.send(request);
        const ApiResponse response = co_await std::move(sendTask);
        const qint64 elapsed = stopwatch.elapsed();
        // Another success code, such as 204, still counts as a failed test.
        if (response.statusCode == 200)
            co_return ConnectionTestResult{true, QStringLiteral("Connected • Latency: %1ms").arg(elapsed)};
        co_return ConnectionTestResult{false, QStringLiteral("HTTP %1 responded").arg(response.statusCode)};
    } catch (const std::exception& e) {
        qCDebug(lcConnectionTest) << "Connection test failed:" << e.what();
    }
    co_return ConnectionTestResult{false, unreachable};
}
