#include "support/FakeBackend.h"

#include <QDir>
#include <QUrl>
#include <algorithm>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// Workers of the server: enough for every connection a test keeps open and every request it holds.
constexpr size_t kWorkers = 64;
} // namespace

QString RecordedRequest::queryValue(const QString& name) const {
    for (const auto& [key, value] : query) {
        if (key == name)
            return value;
    }
    return {};
}

FakeBackend::FakeBackend()
    : m_server(std::make_unique<httplib::Server>()) {
    start();
}

FakeBackend::FakeBackend(const TlsFiles& tls)
    : m_server(std::make_unique<httplib::SSLServer>(tls.certificateChainPem.toLocal8Bit().constData(),
                                                    tls.privateKeyPem.toLocal8Bit().constData()))
    , m_tls(true) {
    start();
}

FakeBackend::~FakeBackend() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_gateOpened.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void FakeBackend::start() {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest recorded;
        recorded.method = QString::fromStdString(req.method);
        recorded.path = QString::fromStdString(req.path);
        const std::string target = req.target;
        const auto question = target.find('?');
        recorded.rawQuery =
            question == std::string::npos ? QString() : QString::fromStdString(target.substr(question + 1));
        // The raw query is decoded here, not through httplib, so "+" keeps its meaning as sent.
        for (const QString& pair : recorded.rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const QString key = eq < 0 ? pair : pair.left(eq);
            const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
            recorded.query.append(
                {QUrl::fromPercentEncoding(key.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
        }
        for (const auto& [name, value] : req.headers)
            recorded.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        recorded.body = QByteArray::fromStdString(req.body);

        {
            std::lock_guard lock(m_mutex);
            recorded.arrival = int(
                std::count_if(m_requests.cbegin(), m_requests.cend(), [&](const RecordedRequest& earlier) {
                    return earlier.method == recorded.method && earlier.path == recorded.path;
                }));
            m_requests.append(recorded);
        }
        // httplib compresses text and JSON answers for a client that offers "br" or "gzip" (Qt offers
        // both), brotli at its slowest quality: that would time the test server's compressor, not
        // the client. The request object is httplib's own, handed over as const; what was offered
        // stays in the recorded copy above.
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        waitAtGates(recorded);
        const FakeResponse response = dispatch(recorded);
        if (response.delay.count() > 0)
            std::this_thread::sleep_for(response.delay);
        if (response.dropConnection) {
            dropConnection(req.local_port, req.remote_port);
            return;
        }
        res.status = response.status;
        for (auto it = response.headers.begin(); it != response.headers.end(); ++it)
            res.set_header(it.key().toStdString(), it.value().toStdString());
        if (response.parts.isEmpty())
            res.set_content(response.body.toStdString(), response.contentType.toStdString());
        else
            streamParts(res, response);
    };
    const std::string any = R"(.*)";
    m_server->Get(any, handle);
    m_server->Post(any, handle);
    m_server->Put(any, handle);
    m_server->Patch(any, handle);
    m_server->Delete(any, handle);
    m_server->Options(any, handle);
    m_server->set_keep_alive_max_count(1000);
    // A kept-alive connection holds a worker for as long as it stays open, and a held request holds
    // one until it is released: the library's default of one worker a core leaves a test that holds
    // a page's reads on a small machine with none for the request it waits for.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // As real servers do on kept-alive connections: without it the last part of a larger answer waits
    // for the client's delayed acknowledgement, about 40 ms an answer.
    m_server->set_tcp_nodelay(true);

    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        qFatal("FakeBackend: could not bind a port on 127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() does nothing until the loop runs, so a backend destroyed at once would never be joined.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

namespace {

// Writes the next part on each call, after the pause; false once the client has gone.
struct PartWriter {
    std::vector<std::string> parts;
    std::chrono::milliseconds pause;
    size_t next = 0;

    bool done() const { return next == parts.size(); }
    bool writeNext(httplib::DataSink& sink) {
        if (next > 0 && pause.count() > 0)
            std::this_thread::sleep_for(pause);
        const std::string& part = parts[next++];
        return sink.write(part.data(), part.size());
    }
};

} // namespace

void FakeBackend::streamParts(httplib::Response& res, const FakeResponse& response) {
    auto writer = std::make_shared<PartWriter>();
    writer->pause = response.partDelay;
    size_t length = 0;
    for (const QByteArray& part : response.parts) {
        writer->parts.push_back(part.toStdString());
        length += size_t(part.size());
    }
    const std::string contentType = response.contentType.toStdString();
    if (response.announceLength) {
        res.set_content_provider(length, contentType, [writer](size_t, size_t, httplib::DataSink& sink) {
            return writer->writeNext(sink);
        });
        return;
    }
    res.set_chunked_content_provider(contentType, [writer](size_t, httplib::DataSink& sink) {
        if (writer->done()) {
            sink.done();
            return true;
        }
        return writer->writeNext(sink);
    });
}

// httplib hands a handler no socket, so the connection's socket is found by its two ports and shut
// down: the client reads the end of the stream where the answer should be. httplib closes it.
void FakeBackend::dropConnection(int localPort, int remotePort) {
    const auto portOf = [](const sockaddr_in& address) { return int(ntohs(address.sin_port)); };
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        bool numeric = false;
        const int fd = entry.toInt(&numeric);
        if (!numeric)
            continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
            local.sin_family != AF_INET || peer.sin_family != AF_INET)
            continue;
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
    qFatal("FakeBackend: the connection to drop was not found");
}

FakeResponse FakeBackend::dispatch(const RecordedRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
            if (it->method.compare(request.method, Qt::CaseInsensitive) == 0 && it->path == request.path) {
                handler = it->handler;
                break;
            }
        }
    }
    if (!handler)
        return FakeResponse::json(404, R"({"detail":"Not found."})");
    return handler(request);
}

void FakeBackend::on(const QString& method, const QString& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_routes.append({method, path, std::move(handler)});
}

void FakeBackend::on(const QString& method, const QString& path, FakeResponse response) {
    on(method, path, [response](const RecordedRequest&) { return response; });
}

void FakeBackend::clearRoutes() {
    std::lock_guard lock(m_mutex);
    m_routes.clear();
}

void FakeBackend::answerEveryRoute(const QString& method, const FakeResponse& response) {
    std::lock_guard lock(m_mutex);
    for (Route& route : m_routes) {
        if (route.method.compare(method, Qt::CaseInsensitive) == 0)
            route.handler = [response](const RecordedRequest&) { return response; };
    }
}

QString FakeBackend::origin() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

QList<RecordedRequest> FakeBackend::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QList<RecordedRequest> FakeBackend::requestsTo(const QString& method, const QString& path) const {
    QList<RecordedRequest> matching;
    for (const RecordedRequest& r : requests()) {
        if (r.method.compare(method, Qt::CaseInsensitive) == 0 && r.path == path)
            matching.append(r);
    }
    return matching;
}

void FakeBackend::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

int FakeBackend::hold(Match match) {
    std::lock_guard lock(m_mutex);
    m_gates.append({std::move(match)});
    return int(m_gates.size()) - 1;
}

void FakeBackend::release(int gate) {
    {
        std::lock_guard lock(m_mutex);
        m_gates[gate].open = true;
    }
    m_gateOpened.notify_all();
}

int FakeBackend::waitingAt(int gate) const {
    std::lock_guard lock(m_mutex);
    return m_gates[gate].waiting;
}

void FakeBackend::waitAtGates(const RecordedRequest& request) {
    std::unique_lock lock(m_mutex);
    for (qsizetype i = 0; i < m_gates.size(); ++i) {
        if (m_gates[i].open || !m_gates[i].match(request))
            continue;
        ++m_gates[i].waiting;
        m_gateOpened.wait(lock, [this, i] { return m_gates[i].open || m_stopping; });
        --m_gates[i].waiting;
    }
}
