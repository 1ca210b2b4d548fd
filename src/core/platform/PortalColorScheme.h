#pragma once

#include "core/platform/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusVariant>

class QDBusPendingCallWatcher;

// The colour scheme from the desktop portal's settings on the session bus: read once at start and
// followed through its change signal. Without a bus or a portal it settles on `unknown` once the bus
// is found missing or the call fails; nothing here blocks.
class PortalColorScheme final : public DesktopColorScheme {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalColorScheme)
public:
    static constexpr int kCallTimeoutMs = 1000;

    explicit PortalColorScheme(QObject* parent = nullptr); // the session bus, reached off the UI thread
    explicit PortalColorScheme(const QDBusConnection& bus, QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return m_scheme; }
    bool isSettled() const override { return m_settled; }
    void refresh() override;

    // The portal's "color-scheme" value (1 dark, 2 light, anything else no preference), unwrapping
    // the extra variant layer the older Read call adds.
    static ColorScheme fromPortalValue(const QVariant& value);

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void use(const QDBusConnection& bus);
    void read(const QString& method);
    void onReadFinished(QDBusPendingCallWatcher* watcher, const QString& method);
    void setScheme(ColorScheme scheme);
    void settle();

    QDBusConnection m_bus;
    ColorScheme m_scheme = ColorScheme::unknown;
    bool m_settled = false;
};
