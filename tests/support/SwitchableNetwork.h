#pragma once

#include "core/network/NetworkInfo.h"

// The connection as a test sets it: each change is published as the connectivity service does.
class SwitchableNetwork final : public NetworkInfo {
public:
    NetworkStatus current = NetworkStatus::offline;

    NetworkStatus status() const override { return current; }
    QCoro::Task<bool> isConnected() override { co_return current == NetworkStatus::online; }
    QCoro::Task<bool> checkServerReachability() override { co_return current == NetworkStatus::online; }

    void publish(NetworkStatus status) {
        current = status;
        emit statusChanged(status);
    }
};
