/*
 * Turns Qt's reachability and transport medium into a list holding one link kind, and signals when
 * that list changes. currentLinks() works it out afresh on each call; startWatching() stores a
 * first result in m_last and ties both Qt signals to publishIfChanged(), which compares with it.
 */
#include "core/platform/QtLinkMonitor.h"

#include <QNetworkInformation>

namespace {
QNetworkInformation* information() {
    // Loading is tried once per process; a failure is remembered, and later calls get null.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    return loaded ? QNetworkInformation::instance() : nullptr;
}

LinkKind kindOf(QNetworkInformation::TransportMedium medium) {
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return LinkKind::ethernet;
    case QNetworkInformation::TransportMedium::WiFi:
        return LinkKind::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return LinkKind::mobile;
    default:
        return LinkKind::other;
    }
}
} // namespace

QtLinkMonitor::QtLinkMonitor(QObject* parent)
    : LinkMonitor(parent) {}

void QtLinkMonitor::startWatching() {
    if (m_watching)
        return;
    m_watching = true;
    // Without this baseline the first signal would be compared with an empty list and published
    // even if nothing had changed.
    m_last = currentLinks();
    if (QNetworkInformation* info = information()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, &QtLinkMonitor::publishIfChanged);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &QtLinkMonitor::publishIfChanged);
    }
}

QList<LinkKind> QtLinkMonitor::currentLinks() const {
    const QNetworkInformation* info = information();
    if (!info)
        return {LinkKind::other};
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return {LinkKind::none};
    case QNetworkInformation::Reachability::Unknown:
        return {LinkKind::other};
    default:
        return {kindOf(info->transportMedium())};
    }
}

void QtLinkMonitor::publishIfChanged() {
    const QList<LinkKind> links = currentLinks();
    // Losing WiFi can fire both signals: the first publishes `none`, the second finds the same
    // list and stays silent.
    if (links == m_last)
        return;
    m_last = links;
    emit linksChanged(links);
}
