/*
 * Runs PortalColorScheme against fake portals on a private dbus-daemon. initTestCase starts the
 * daemon and keeps its address, from which connect() opens separate server and client connections.
 * ServedPortal puts a fake under the desktop portal's name before the scheme under test is built,
 * so that its first read can find an answer, and emitChange then plays the portal's change
 * signals. Replies and signals arrive through the event loop, so the tests wait for isSettled(), a
 * value or a signal before they compare.
 */
#include "core/platform/PortalColorScheme.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
} // namespace

// The settings interface of a desktop portal, with either both read calls or only the older one.
class FakeOldPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Both read calls answer with this number, so a test sets it before it builds the scheme.
    uint value = 0;

public slots:
    // The older call wraps the value in one more variant.
    QDBusVariant Read(const QString& group, const QString& key) {
        // A setting other than the colour scheme still gets a normal reply holding an empty
        // string, in the same double wrapping, and not a D-Bus error.
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }
};

// Adds the newer call to the inherited Read, so a client can use either. With the base class
// alone, a call to ReadOne fails as an unknown method.
class FakePortal final : public FakeOldPortal {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key) {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QString());
        // One variant around the number, against two in Read: this is the difference in shape that
        // a client has to cope with.
        return QDBusVariant(value);
    }
};

// Serves `portal` as the desktop portal on `bus` for as long as it lives.
struct ServedPortal {
    // Tests send change signals through this same connection, so they come from the owner of the
    // portal name. It is declared before `registered`, whose initializer uses it.
    QDBusConnection bus;
    // True only if both steps worked. The object goes first, so the name never appears on the bus
    // without an object behind it; if that fails, the name is not requested.
    bool registered;

    ServedPortal(const QDBusConnection& connection, QObject* portal)
        : bus(connection)
        , registered(bus.registerObject(kPath, portal, QDBusConnection::ExportAllSlots) &&
                     bus.registerService(kService)) {}
    // Undoes the registration in reverse: the name goes before the object. The tests declare the
    // portal ahead of this struct, so it is still alive here.
    ~ServedPortal() {
        bus.unregisterService(kService);
        bus.unregisterObject(kPath);
    }
    // A second copy would take the name off the bus when it ended, while the first was still
    // serving.
    Q_DISABLE_COPY_MOVE(ServedPortal)
};

// A private message bus for the test, so no desktop session is needed.
class PortalColorSchemeTest : public QObject {
    Q_OBJECT

    QProcess m_daemon;
    // Empty until initTestCase has read it from the daemon.
    QString m_address;
    int m_connections = 0;

    QDBusConnection connect(const QString& role) {
        // The counter makes each name new, such as "server1" and then "client2". connectToBus
        // hands back the existing connection when a name is already in use, so without it a later
        // test would share an earlier one's connection.
        return QDBusConnection::connectToBus(m_address, role + QString::number(++m_connections));
    }

    static void emitChange(QDBusConnection& bus, const QString& group, const QString& key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        // The extra QDBusVariant makes the third argument a D-Bus variant. A bare uint would
        // change the signature of the signal from "ssv" to "ssu".
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

private Q_SLOTS:
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A skip in initTestCase skips the whole test class, so no test runs with an empty
        // address.
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // With --nofork the daemon stays this very child process, which cleanupTestCase can then
        // end. The address is printed to descriptor 1, the standard output read below.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        QVERIFY(m_daemon.waitForStarted(5000));
        // Waiting for a whole line avoids taking half an address; the line break is trimmed off
        // afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), kLoadedMachineWaitMs);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }
    void cleanupTestCase() {
        // After a skip or a failed start there is no process to end.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    void fromPortalValue_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("dark") << QVariant(uint(1)) << int(ColorScheme::dark);
        QTest::newRow("light") << QVariant(uint(2)) << int(ColorScheme::light);
        QTest::newRow("no preference") << QVariant(uint(0)) << int(ColorScheme::unknown);
        QTest::newRow("out of range") << QVariant(uint(7)) << int(ColorScheme::unknown);
        QTest::newRow("not a number") << QVariant(QStringLiteral("dark")) << int(ColorScheme::unknown);
        // The form in which Read answers: both variants have to come off before the 1 inside can
        // be taken as dark.
        QTest::newRow("wrapped twice")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1)))))
            << int(ColorScheme::dark);
    }
    void fromPortalValue() {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        // Compared as int, so the table needs no metatype for ColorScheme.
        QCOMPARE(int(PortalColorScheme::fromPortalValue(value)), expected);
    }

    void readsAtStartAndFollowsChanges() {
        FakePortal portal;
        portal.value = 1;
        ServedPortal served(connect(QStringLiteral("server")), &portal);
        QVERIFY(served.registered);

        PortalColorScheme scheme(connect(QStringLiteral("client")));
        // Attached before the event loop runs again, so the change from unknown to dark is counted
        // as the first of the three below.
        QSignalSpy changes(&scheme, &DesktopColorScheme::colorSchemeChanged);
        QTRY_VERIFY(scheme.isSettled());
        QCOMPARE(scheme.colorScheme(), ColorScheme::dark);

        emitChange(served.bus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                   2);
        QTRY_COMPARE(scheme.colorScheme(), ColorScheme::light);
        // Other settings and a repeat of the same value change nothing.
        emitChange(served.bus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
                   1);
        emitChange(served.bus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                   2);
        // Signals from one connection arrive in order, so once this 0 has taken effect the two
        // before it have been handled as well, and no fixed delay is needed. Had they counted, the
        // scheme would have gone dark, light, dark, light, unknown: five changes instead of three.
        emitChange(served.bus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                   0);
        QTRY_COMPARE(scheme.colorScheme(), ColorScheme::unknown);
        QCOMPARE(changes.count(), 3); // dark, light, no preference
    }

    void olderPortalIsReadThroughRead() {
        // There is no ReadOne here, so light can only come from the 2 that Read returns inside two
        // variants.
        FakeOldPortal portal;
        portal.value = 2;
        ServedPortal served(connect(QStringLiteral("server")), &portal);
        QVERIFY(served.registered);
        PortalColorScheme scheme(connect(QStringLiteral("client")));
        QTRY_VERIFY(scheme.isSettled());
        QCOMPARE(scheme.colorScheme(), ColorScheme::light);
    }

    // The session bus is reached on a worker thread: the constructor returns before it is there, and
    // the scheme is read and settled once it is.
    void sessionBusIsReachedWithoutHoldingTheCaller() {
        FakePortal portal;
        portal.value = 1;
        ServedPortal served(connect(QStringLiteral("server")), &portal);
        QVERIFY(served.registered);
        // Has to be set before the scheme is built, since QtDBus takes the session bus address
        // from this variable when it first connects.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());

        PortalColorScheme scheme;
        QSignalSpy settled(&scheme, &DesktopColorScheme::settled);
        // Holds because nothing has run the event loop since the constructor returned; the spy is
        // therefore in place before the signal can come.
        QVERIFY(!scheme.isSettled());
        QVERIFY(settled.wait(kLoadedMachineWaitMs));
        QCOMPARE(scheme.colorScheme(), ColorScheme::dark);
    }

    void noPortalOrNoBusSettlesUnknown() {
        // The bus works but nobody owns the portal name, so the read fails, and that too has to
        // settle the scheme.
        PortalColorScheme withoutPortal(connect(QStringLiteral("client")));
        QTRY_VERIFY(withoutPortal.isSettled());
        QCOMPARE(withoutPortal.colorScheme(), ColorScheme::unknown);

        QElapsedTimer clock;
        clock.start();
        // No connection has this name, so QtDBus gives a disconnected one. The scheme must be
        // settled straight from the constructor, with no wait. The clock covers both this and
        // refresh(), and its one second is far below the usual D-Bus reply timeout.
        PortalColorScheme withoutBus(QDBusConnection(QStringLiteral("never-connected")));
        QVERIFY(withoutBus.isSettled());
        QCOMPARE(withoutBus.colorScheme(), ColorScheme::unknown);
        withoutBus.refresh();
        QVERIFY(clock.elapsed() < 1000);
    }
};

QTEST_GUILESS_MAIN(PortalColorSchemeTest)
#include "tst_PortalColorScheme.moc"
