#include "core/network/ConnectionTurns.h"

#include "core/network/RequestOptions.h"

#include <QCoro/QCoroSignal>
#include <algorithm>

// One waiting request. Woken from the event loop, never from inside whoever ended a turn or
// cancelled: either may be in the middle of its own work.
class ConnectionTicket final : public QObject {
    Q_OBJECT
public:
    explicit ConnectionTicket(std::shared_ptr<ConnectionTurns::Server> server)
        : m_server(std::move(server)) {}
    // A turn handed over but never taken (the waiting request went first) goes to the next one.
    ~ConnectionTicket() override {
        if (m_granted && !m_taken)
            ConnectionTurns::giveBack(*m_server);
        std::erase(m_server->waiting, this);
    }
    void grant() {
        m_granted = true;
        QMetaObject::invokeMethod(this, &ConnectionTicket::wake, Qt::QueuedConnection);
    }
    bool granted() const { return m_granted; }
    void take() { m_taken = true; }
    // Once the client that owned the line is gone, neither a turn nor a cancellation resumes the
    // request: its work belongs to the client.
    void wake() {
        if (!m_server->closed)
            emit woken();
    }

Q_SIGNALS:
    void woken();

private:
    std::shared_ptr<ConnectionTurns::Server> m_server;
    bool m_granted = false;
    bool m_taken = false;
};

namespace {
// What the access manager keeps connections per: scheme, host and port.
QString serverOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QLatin1String("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}
} // namespace

ConnectionTurns::Turn::Turn(Turn&& other) noexcept
    : m_server(std::move(other.m_server)) {}

ConnectionTurns::Turn& ConnectionTurns::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        end();
        m_server = std::move(other.m_server);
    }
    return *this;
}

void ConnectionTurns::Turn::end() {
    if (const std::shared_ptr<Server> server = std::exchange(m_server, {}))
        giveBack(*server);
}

ConnectionTurns::~ConnectionTurns() {
    for (const std::shared_ptr<Server>& server : std::as_const(m_servers))
        server->closed = true;
}

void ConnectionTurns::giveBack(Server& server) {
    --server.busy;
    if (server.closed || server.waiting.empty())
        return;
    // The connection passes straight to the next in line, so nobody arriving meanwhile slips in.
    ConnectionTicket* next = server.waiting.front();
    server.waiting.pop_front();
    ++server.busy;
    next->grant();
}

QCoro::Task<std::optional<ConnectionTurns::Turn>> ConnectionTurns::take(QUrl url,
                                                                        std::shared_ptr<CancelToken> cancel) {
    std::shared_ptr<Server>& known = m_servers[serverOf(url)];
    if (!known)
        known = std::make_shared<Server>();
    const std::shared_ptr<Server> server = known;
    if (cancel && cancel->isCancelled())
        co_return std::nullopt;
    if (server->busy < perServer && server->waiting.empty()) {
        ++server->busy;
        co_return Turn(server);
    }
    ConnectionTicket ticket(server);
    server->waiting.push_back(&ticket);
    if (cancel)
        QObject::connect(cancel.get(), &CancelToken::cancelled, &ticket, &ConnectionTicket::wake,
                         Qt::QueuedConnection);
    auto woken = qCoro(&ticket, &ConnectionTicket::woken);
    co_await std::move(woken);
    if (!ticket.granted())
        co_return std::nullopt; // cancelled first: its place in line goes with the ticket
    ticket.take();
    co_return Turn(server);
}

#include "ConnectionTurns.moc"
