/*
 * Asks the desktop portal for its colour scheme over D-Bus without waiting for the answer, and
 * follows later changes by signal. Both constructors end in use(), which subscribes and then sends
 * the first read; replies and change signals both go through fromPortalValue() into setScheme(),
 * which emits only when the value differs. settle() marks the first read's outcome, be it a value,
 * an error or a missing bus, and emits settled() once.
 */
#include "core/platform/PortalColorScheme.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QtConcurrent>

Q_LOGGING_CATEGORY(lcColorScheme, "app.platform.colorscheme")

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kReadOne = QStringLiteral("ReadOne");
const QString kRead = QStringLiteral("Read"); // portals before version 2 know only this one
} // namespace

// Reached on a worker thread: without a bus address the bus library may first start a bus of its own
// (an autolaunch through the X server), which would hold the UI thread while the window is built.
PortalColorScheme::PortalColorScheme(QObject* parent)
    : DesktopColorScheme(parent)
    , m_bus(QString()) {
    auto* reaching = new QFutureWatcher<QDBusConnection>(this);
    connect(reaching, &QFutureWatcherBase::finished, this, [this, reaching] {
        // Deletion waits for the event loop, so the watcher can still hand over its result on the
        // next line.
        reaching->deleteLater();
        use(reaching->result());
    });
    reaching->setFuture(QtConcurrent::run([] { return QDBusConnection::sessionBus(); }));
}

PortalColorScheme::PortalColorScheme(const QDBusConnection& bus, QObject* parent)
    : DesktopColorScheme(parent)
    , m_bus(QString()) {
    use(bus);
}

void PortalColorScheme::use(const QDBusConnection& bus) {
    m_bus = bus;
    if (!m_bus.isConnected()) {
        qCInfo(lcColorScheme) << "No session bus; the desktop's colour scheme is taken from the palette";
        settle();
        return;
    }
    // Subscribing before reading leaves no gap: a change made while the read is under way still
    // arrives as a signal.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    refresh();
}

void PortalColorScheme::refresh() {
    if (m_bus.isConnected())
        read(kReadOne);
}

void PortalColorScheme::read(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << kGroup << kKey;
    // A portal that never replies ends as an error after kCallTimeoutMs, so onReadFinished() runs
    // and the scheme still settles.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* finished) { onReadFinished(finished, method); });
}

void PortalColorScheme::onReadFinished(QDBusPendingCallWatcher* watcher, const QString& method) {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    if (reply.isError()) {
        // Only a failed ReadOne leads to the older call. If Read is unknown too, the method test
        // fails and the code settles instead of asking again.
        if (method == kReadOne && reply.error().type() == QDBusError::UnknownMethod) {
            read(kRead);
            return;
        }
        // m_scheme stays as it was, so a failed refresh() keeps the scheme learned earlier.
        qCInfo(lcColorScheme) << "The desktop portal gave no colour scheme:" << reply.error().name();
        settle();
        return;
    }
    // Set before settling, so a listener to settled() already finds the new scheme.
    setScheme(fromPortalValue(QVariant::fromValue(reply.value())));
    settle();
}

void PortalColorScheme::onSettingChanged(const QString& group, const QString& key,
                                         const QDBusVariant& value) {
    if (group == kGroup && key == kKey)
        setScheme(fromPortalValue(value.variant()));
}

void PortalColorScheme::setScheme(ColorScheme scheme) {
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit colorSchemeChanged(scheme);
}

void PortalColorScheme::settle() {
    if (m_settled)
        return;
    m_settled = true;
    emit settled();
}

ColorScheme PortalColorScheme::fromPortalValue(const QVariant& value) {
    QVariant v = value;
    // Peels one variant layer per pass. A ReadOne reply holding 1 needs one pass, the doubly
    // wrapped Read reply two, and the next pass meets a plain number and stops. The limit of four
    // bounds the work on odd input; whatever is still wrapped then fails the number conversion and
    // gives `unknown`.
    for (int depth = 0; depth < 4; ++depth) {
        if (v.metaType() == QMetaType::fromType<QDBusVariant>()) {
            v = v.value<QDBusVariant>().variant();
        } else if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = v.value<QDBusArgument>();
            if (argument.currentType() != QDBusArgument::VariantType)
                return ColorScheme::unknown;
            QDBusVariant inner;
            argument >> inner;
            v = inner.variant();
        } else {
            break;
        }
    }
    bool ok = false;
    const uint number = v.toUInt(&ok);
    if (!ok)
        return ColorScheme::unknown;
    switch (number) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return ColorScheme::unknown;
    }
}
