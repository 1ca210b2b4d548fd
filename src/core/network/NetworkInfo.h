#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

// PROVISIONAL stand-in until the connectivity monitor lands; same names as the shared contract.
enum class NetworkStatus { checking, online, offline, connectionLimited, serviceUnavailable, sessionExpired };

class NetworkInfo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<bool> isConnected() = 0;
    virtual QCoro::Task<bool> checkServerReachability() = 0;

signals:
    void statusChanged(NetworkStatus status);
};
