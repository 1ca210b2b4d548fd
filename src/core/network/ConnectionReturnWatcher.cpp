/*
 * Remembers whether the last known status was online and signals only on the change to online.
 */
#include "core/network/ConnectionReturnWatcher.h"

#include "core/di/ServiceLocator.h"
#include "core/network/NetworkInfo.h"

ConnectionReturnWatcher::ConnectionReturnWatcher(QObject* parent)
    : QObject(parent) {
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<NetworkInfo>())
        return;
    NetworkInfo& network = locator.get<NetworkInfo>();
    // Starting from the current status keeps a repeated online report from counting as a return.
    m_online = network.status() == NetworkStatus::online;
    connect(&network, &NetworkInfo::statusChanged, this, &ConnectionReturnWatcher::onStatus);
}

void ConnectionReturnWatcher::onStatus(NetworkStatus status) {
    const bool wasOnline = m_online;
    m_online = status == NetworkStatus::online;
    if (m_online && !wasOnline)
        emit connectionReturned();
}
