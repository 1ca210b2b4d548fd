#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

enum class NetworkStatus {
    checking,           // a link is up and a probe is pending, or nothing is known yet
    online,             // the health endpoint answered 200 (or 429: up but throttling)
    offline,            // no network link
    connectionLimited,  // a link is up but the server gave no useful answer
    serviceUnavailable, // the server answered 500 or above
    sessionExpired,     // the server answered 401
};

// "NetworkStatus.online" and so on.
QString networkStatusName(NetworkStatus status);

// Whether the backend can be used right now. `statusChanged` fires on every change (never for an
// equal status); a new listener gets no replay of the current value.
class NetworkInfo : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkInfo)
public:
    using QObject::QObject;
    ~NetworkInfo() override = default;

    // Without a link: offline and false, no request. With one: the server probe's answer.
    virtual QCoro::Task<bool> isConnected() = 0;
    // Probes the server's health endpoint, sets the status, and yields true only for online.
    virtual QCoro::Task<bool> checkServerReachability() = 0;
    virtual NetworkStatus status() const = 0;

signals:
    void statusChanged(NetworkStatus status);
};
