#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrlQuery>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Response;
} // namespace httplib

// One request as the fake backend received it.
struct RecordedRequest {
    QString method;
    QString path;                         // decoded path, without the query
    QString rawQuery;                     // the query text exactly as sent, without "?"
    QList<QPair<QString, QString>> query; // decoded query parameters in order
    QMap<QString, QString> headers;       // header names in lower case
    QByteArray body;
    // How many requests of the same method and path came in before this one since the requests were
    // last cleared. A route that answers by order reads it here: handlers may run out of that order.
    int arrival = 0;

    QString header(const QString& name) const { return headers.value(name.toLower()); }
    QString queryValue(const QString& name) const;
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("application/json");
    QMap<QString, QString> headers;
    std::chrono::milliseconds delay{0}; // held back this long before answering
    // A streamed body, used instead of `body` when not empty: these parts in turn, `partDelay`
    // apart. Without `announceLength` the answer is chunked and carries no Content-Length.
    QList<QByteArray> parts;
    std::chrono::milliseconds partDelay{0};
    bool announceLength = true;
    // Closes the connection without a byte of answer (after the handler has done its work, so a
    // write is applied and its answer lost).
    bool dropConnection = false;

    static FakeResponse json(int status, const QByteArray& body) { return {status, body}; }
    // What a server that honours idempotency keys answers to a key it has seen: the stored answer,
    // marked as a replay.
    static FakeResponse replayed(const QByteArray& body) {
        FakeResponse response = json(201, body);
        response.headers.insert(QStringLiteral("Idempotent-Replayed"), QStringLiteral("true"));
        return response;
    }
    static FakeResponse dropped() {
        FakeResponse response;
        response.dropConnection = true;
        return response;
    }

    // Sends the body one byte at a time, `pause` apart (an answer that keeps a connection busy).
    void trickle(std::chrono::milliseconds pause) {
        parts.clear();
        for (char byte : body)
            parts.append(QByteArray(1, byte));
        partDelay = pause;
    }
};

// A real HTTP server on 127.0.0.1 with a free port, answering from its own threads. Routes are
// set per test; a request without a route answers 404. Every request is recorded.
class FakeBackend final {
public:
    struct TlsFiles {
        QString certificateChainPem; // server certificate followed by its intermediates
        QString privateKeyPem;
    };

    FakeBackend();
    explicit FakeBackend(const TlsFiles& tls);
    ~FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    // `path` is matched exactly against the decoded path (query excluded); later routes win.
    void on(const QString& method, const QString& path, Handler handler);
    void on(const QString& method, const QString& path, FakeResponse response);
    void clearRoutes();
    // Every route of `method` set so far answers `response` from now on (a server whose reads all
    // fail); a path without a route still answers 404.
    void answerEveryRoute(const QString& method, const FakeResponse& response);

    int port() const { return m_port; }
    QString origin() const; // "http://127.0.0.1:PORT" (https for the TLS variant)
    QString url(const QString& path) const { return origin() + path; }

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const;
    int count(const QString& method, const QString& path) const { return requestsTo(method, path).size(); }
    void clearRequests();

    // Answers to requests that `match` wait at a gate until the test releases it, so a test can let
    // one answer arrive after another or after a switch. The request is recorded on arrival. The
    // backend opens every gate when it stops.
    using Match = std::function<bool(const RecordedRequest&)>;
    int hold(Match match);
    void release(int gate);
    int waitingAt(int gate) const; // requests whose answers the gate holds now

private:
    struct Route {
        QString method;
        QString path;
        Handler handler;
    };
    void start();
    FakeResponse dispatch(const RecordedRequest& request);
    static void streamParts(httplib::Response& res, const FakeResponse& response);
    static void dropConnection(int localPort, int remotePort);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_tls = false;
    mutable std::mutex m_mutex;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;

    struct Gate {
        Match match;
        bool open = false;
        int waiting = 0;
    };
    void waitAtGates(const RecordedRequest& request);
    std::condition_variable m_gateOpened;
    QList<Gate> m_gates;
    bool m_stopping = false;
};
