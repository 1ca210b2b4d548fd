#pragma once

#include "core/platform/LinkMonitor.h"

// Links as the toolkit's network-information backend reports them. Where no backend loads (headless
// machines, no network manager), it reports one link of unknown kind and leaves the verdict to the
// reachability probes. The backend, a plugin that asks the network manager over the system bus, is
// loaded when first asked for or when watching starts, not when the monitor is built.
class QtLinkMonitor final : public LinkMonitor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtLinkMonitor)
public:
    explicit QtLinkMonitor(QObject* parent = nullptr);

    QList<LinkKind> currentLinks() const override;
    void startWatching() override;

private:
    void publishIfChanged();

    QList<LinkKind> m_last;
    bool m_watching = false;
};
