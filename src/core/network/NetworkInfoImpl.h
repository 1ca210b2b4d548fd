#pragma once

#include "core/network/HttpClient.h"
#include "core/network/NetworkInfo.h"
#include "core/platform/LinkMonitor.h"

#include <QTimer>
#include <chrono>

// Link monitor plus health probe. A link change settles for a moment before one probe runs; a
// heartbeat probes regularly whatever the status. Probes may overlap; the last to finish wins.
class NetworkInfoImpl final : public NetworkInfo {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkInfoImpl)
public:
    struct Periods {
        std::chrono::milliseconds settle{300};
        std::chrono::milliseconds heartbeat{120000};
        HttpTimeouts probe{std::chrono::milliseconds(4000), std::chrono::milliseconds(4000),
                           std::chrono::milliseconds(4000), std::chrono::milliseconds(8000)};
    };

    explicit NetworkInfoImpl(LinkMonitor& links, QObject* parent = nullptr);
    NetworkInfoImpl(LinkMonitor& links, Periods periods, QObject* parent = nullptr);

    QCoro::Task<bool> isConnected() override;
    QCoro::Task<bool> checkServerReachability() override;
    NetworkStatus status() const override { return m_status; }
    // A request of the application got no answer: the server is not usable now, whatever the last
    // probe said. A probe after the settle period finds out whether it is back.
    void reportUnanswered();
    // A request of the application was answered with success: the server is usable now, so a status
    // that said otherwise gives way at once instead of at the next probe.
    void reportAnswered();

private:
    void onLinksChanged(const QList<LinkKind>& links);
    void setStatus(NetworkStatus status);
    QCoro::Task<> probeInBackground();
    QCoro::Task<std::optional<ApiResponse>> probe(QString url, std::optional<DioException>* failure);
    bool judgeFailure(const std::optional<DioException>& failure);

    LinkMonitor& m_links;
    HttpClient m_probe;
    QTimer m_settle;
    QTimer m_heartbeat;
    NetworkStatus m_status = NetworkStatus::checking;
};
