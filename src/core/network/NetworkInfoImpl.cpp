/*
 * Derives whether the backend is usable from two sources, the computer's links and a request to a
 * health endpoint, and announces the result through setStatus. Link changes and unanswered
 * requests start the settle timer, the heartbeat runs on its own, and both timers end in
 * checkServerReachability. That looks at the links first, then probes, and leaves a failed probe
 * to judgeFailure. The object may be destroyed while a probe is waiting, so members are touched
 * after a wait only once it is known to be alive.
 */
#include "core/network/NetworkInfoImpl.h"

#include "core/network/ApiConstants.h"
#include "core/network/NetworkLogging.h"
#include "core/platform/LinkMonitor.h"

#include <QPointer>

QString networkStatusName(NetworkStatus status) {
    switch (status) {
    case NetworkStatus::checking:
        return QStringLiteral("NetworkStatus.checking");
    case NetworkStatus::online:
        return QStringLiteral("NetworkStatus.online");
    case NetworkStatus::offline:
        return QStringLiteral("NetworkStatus.offline");
    case NetworkStatus::connectionLimited:
        return QStringLiteral("NetworkStatus.connectionLimited");
    case NetworkStatus::serviceUnavailable:
        return QStringLiteral("NetworkStatus.serviceUnavailable");
    case NetworkStatus::sessionExpired:
        break;
    }
    return QStringLiteral("NetworkStatus.sessionExpired");
}

NetworkInfoImpl::NetworkInfoImpl(LinkMonitor& links, QObject* parent)
    : NetworkInfoImpl(links, Periods{}, parent) {}

// The probe gets a client of its own with its own timeouts. Nothing is probed here: the status
// stays at checking until a link change, a report, a direct call or the first heartbeat, which
// comes one full period after construction.
NetworkInfoImpl::NetworkInfoImpl(LinkMonitor& links, Periods periods, QObject* parent)
    : NetworkInfo(parent)
    , m_links(links)
    , m_probe(HttpClient::Options{{}, {}, periods.probe}) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(periods.settle);
    connect(&m_settle, &QTimer::timeout, this, [this] { probeInBackground(); });
    m_heartbeat.setInterval(periods.heartbeat);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] { probeInBackground(); });
    connect(&m_links, &LinkMonitor::linksChanged, this, &NetworkInfoImpl::onLinksChanged);
    m_heartbeat.start();
}

void NetworkInfoImpl::setStatus(NetworkStatus status) {
    // Equal values end here, which keeps statusChanged to real changes. The field is set before
    // the signal, so a listener that calls status() sees the new value.
    if (status == m_status)
        return;
    m_status = status;
    qCInfo(lcNetwork) << "Network status:" << networkStatusName(status);
    emit statusChanged(status);
}

void NetworkInfoImpl::onLinksChanged(const QList<LinkKind>& links) {
    // Stopped before the links are judged, so that going offline leaves no probe pending. With the
    // default 300 ms, link changes at 0, 100 and 200 ms lead to one probe at 500 ms.
    m_settle.stop();
    if (!hasValidLink(links)) {
        setStatus(NetworkStatus::offline);
        return;
    }
    setStatus(NetworkStatus::checking);
    m_settle.start(); // a burst of changes leads to one probe after the last of them
}

// The links are asked first because a request also goes unanswered when the computer has no link.
// In that case no probe is scheduled; the next link change starts one.
void NetworkInfoImpl::reportUnanswered() {
    if (!hasValidLink(m_links.currentLinks())) {
        setStatus(NetworkStatus::offline);
        return;
    }
    setStatus(NetworkStatus::connectionLimited);
    // One slow or dropped request says little about the server: a probe soon tells whether it is back.
    m_settle.start();
}

void NetworkInfoImpl::reportAnswered() {
    setStatus(NetworkStatus::online);
}

// The timers start this without waiting for its task, so an exception has to be caught here or
// nobody would see it. The probe's result is dropped because the status already carries it.
QCoro::Task<> NetworkInfoImpl::probeInBackground() {
    try {
        co_await checkServerReachability();
    } catch (const std::exception& error) {
        qCWarning(lcNetwork) << "Reachability probe failed:" << error.what();
    }
}

QCoro::Task<bool> NetworkInfoImpl::isConnected() {
    if (!hasValidLink(m_links.currentLinks())) {
        setStatus(NetworkStatus::offline);
        co_return false;
    }
    co_return co_await checkServerReachability();
}

QCoro::Task<std::optional<ApiResponse>> NetworkInfoImpl::probe(QString url,
                                                               std::optional<DioException>* failure) {
    // Cleared first so that a second probe does not keep the first one's failure. Afterwards
    // either an answer is returned or the failure is set. The caller's variable must outlive the
    // task, which holds only a pointer to it.
    failure->reset();
    try {
        RequestOptions options;
        options.path = std::move(url);
        auto sendTask = m_probe.send(std::move(options));
        co_return co_await std::move(sendTask);
    } catch (const DioException& error) {
        *failure = error;
    } catch (const std::exception& error) {
        *failure = DioException(DioExceptionType::unknown, QString::fromUtf8(error.what()), {});
    }
    co_return std::nullopt;
}

QCoro::Task<bool> NetworkInfoImpl::checkServerReachability() {
    if (!hasValidLink(m_links.currentLinks())) {
        setStatus(NetworkStatus::offline);
        co_return false;
    }
    // Becomes null if this object is destroyed during a wait, and it is tested after each one
    // before a member is used.
    const QPointer<NetworkInfoImpl> self(this);
    const QString base = ApiConstants::baseUrl();
    std::optional<DioException> failure;
    auto probeTask = probe(base + QStringLiteral("/health/"), &failure);
    std::optional<ApiResponse> answer = co_await std::move(probeTask);
    if (!self)
        co_return false;

    // Servers without a health endpoint under the API root may have one at their root.
    const QUrl parsed(base);
    // Only a 404 leads to the second try; a 500 or a timeout is judged as it is. A base path of
    // /api/v1 is dropped, so /api/v1/health/ is followed by /health/ on the same host and port.
    if (failure && failure->statusCode() == 404 && !parsed.host().isEmpty()) {
        const QString root =
            parsed
                .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                .toString();
        auto probeTask2 = probe(root + QStringLiteral("/health/"), &failure);
        answer = co_await std::move(probeTask2);
        if (!self)
            co_return false;
    }

    if (answer) {
        // A success other than 200, such as 204, does not count as online.
        const bool ok = answer->statusCode == 200;
        setStatus(ok ? NetworkStatus::online : NetworkStatus::connectionLimited);
        co_return ok;
    }
    co_return judgeFailure(failure);
}

bool NetworkInfoImpl::judgeFailure(const std::optional<DioException>& failure) {
    // Zero stands for no failure at all and falls through to the link check at the end. So do
    // codes such as 404 or 403.
    const int status = failure ? failure->statusCode() : 0;
    if (status == 429) {
        setStatus(NetworkStatus::online);
        return true;
    }
    if (status == 401) {
        setStatus(NetworkStatus::sessionExpired);
        return false;
    }
    if (status >= 500) {
        setStatus(NetworkStatus::serviceUnavailable);
        return false;
    }
    // The links are asked again because they may have gone down while the probe was on its way.
    setStatus(hasValidLink(m_links.currentLinks()) ? NetworkStatus::connectionLimited
                                                   : NetworkStatus::offline);
    return false;
}
