/*
 * Decides by a lock file which process is the running copy, and lets a later one send it a
 * one-line request over a local socket. claim comes first; when it returns false because the lock
 * is held, askRunningCopyForward is the other side of the exchange that onConnection serves. The
 * exchange is "forward", answered by "shown", after which the running copy closes the connection.
 */
#include "core/platform/SingleInstanceGuard.h"

#include "core/utils/PrivateFolder.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "app.instance")

namespace {
// The line end is part of both messages: it lets canReadLine tell a whole message from a partial
// one.
const QByteArray kForward = QByteArrayLiteral("forward\n");
const QByteArray kShown = QByteArrayLiteral("shown\n");
} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString folder, QString serverName, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_serverName(std::move(serverName)) {}

// Destroying m_lock releases the lock file.
SingleInstanceGuard::~SingleInstanceGuard() = default;

// The user id keeps the names of different users apart: id 1000 gives a name ending in "-1000".
QString SingleInstanceGuard::defaultServerName() {
    return QStringLiteral("orvo-desktop-") + QString::number(::getuid());
}

bool SingleInstanceGuard::claim() {
    if (!ensurePrivateFolder(m_folder)) {
        qCWarning(lcInstance) << "The data folder" << m_folder << "cannot be created; the application ends";
        return false;
    }
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(lockFileName));
    // Held for the whole run, however long: only a lock whose process is gone is stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock()) {
        // LockFailedError is the ordinary case of a second start and stays silent; other errors,
        // such as a folder without write permission, are logged.
        if (m_lock->error() != QLockFile::LockFailedError)
            qCWarning(lcInstance) << "The lock" << m_lock->fileName()
                                  << "cannot be taken; the application ends";
        return false;
    }
    m_server = new QLocalServer(this);
    // The access option takes effect only when it is set before listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a killed copy: the lock says no other copy runs.
    QLocalServer::removeServer(m_serverName);
    // A failed listen does not undo the claim, because the lock alone decides which copy runs.
    if (!m_server->listen(m_serverName))
        qCWarning(lcInstance) << "Later starts cannot reach this copy:" << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::onConnection);
    return true;
}

void SingleInstanceGuard::onConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line stays in the buffer until more data raises readyRead again.
            if (!socket->canReadLine())
                return;
            // Any other line gets no reply, just the disconnect, so the asking side returns false.
            if (socket->readLine() == kForward) {
                emit forwardRequested();
                socket->write(kShown);
                socket->flush();
            }
            // Bytes still waiting to be written are sent before the socket closes.
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstanceGuard::askRunningCopyForward() {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    // The wait applies to connecting, to writing and to each read separately.
    const int wait = static_cast<int>(answerWait.count());
    if (!socket.waitForConnected(wait)) {
        qCWarning(lcInstance) << "The running copy cannot be reached:" << socket.errorString();
        return false;
    }
    socket.write(kForward);
    if (!socket.waitForBytesWritten(wait)) {
        qCWarning(lcInstance) << "The running copy cannot be asked:" << socket.errorString();
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(wait)) {
            qCWarning(lcInstance) << "The running copy did not answer:" << socket.errorString();
            return false;
        }
    }
    return socket.readLine() == kShown;
}
