#pragma once

#include "core/network/ApiResponse.h"
#include "core/network/ConnectionTurns.h"
#include "core/network/DioException.h"
#include "core/network/RequestOptions.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;

// connect, send and receive limit inactivity in their phase (every chunk of the answer restarts the
// receive time); `total` limits the whole request, so a server that trickles its answer cannot hold
// it for long. A download to a file has no total limit: it shows progress and can be cancelled.
struct HttpTimeouts {
    static constexpr std::chrono::milliseconds standard{15000};
    static constexpr std::chrono::milliseconds standardTotal{60000};
    std::chrono::milliseconds connect = standard;
    std::chrono::milliseconds send = standard;
    std::chrono::milliseconds receive = standard;
    std::chrono::milliseconds total = standardTotal;
};

// Where a download's body goes; the file appears only when the whole body arrived.
struct DownloadTarget {
    QString filePath;
    std::function<void(qint64 received, qint64 total)> onProgress;
};

// A request whose address and headers are settled, ready to go on the wire.
struct PreparedRequest {
    QUrl url;
    RequestOptions options; // as sent: method, final headers, body; reported in errors
};

// A plain HTTP client: base address, default headers, time-outs and the certificate check; no token
// handling. Accepts statuses 200 to 299; everything else throws DioException, as does an answer
// held in memory that grows beyond WireLimits::maxJsonBytes. DioClient adds the session handling
// on top; probes and connection tests use it as it is.
class HttpClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpClient)
public:
    struct Options {
        QString baseUrl;     // empty: every path must be a whole address
        HttpHeaders headers; // sent unless the request sets the same name
        HttpTimeouts timeouts;
    };

    explicit HttpClient(Options options = {}, QObject* parent = nullptr);
    ~HttpClient() override;

    const Options& options() const { return m_options; }
    void setBaseUrl(const QString& baseUrl) { m_options.baseUrl = baseUrl; }
    void setTimeouts(HttpTimeouts timeouts) { m_options.timeouts = timeouts; }

    // Address joining: a path starting with "http" is the whole address; otherwise base + path
    // with "//" after the scheme reduced to "/". Query values are encoded fully, dot segments
    // normalised.
    static QUrl joinAddress(const QString& base, const QString& path, const QueryParams& query);

    // Default headers, then the request's own; the address joined with the base address.
    PreparedRequest prepare(RequestOptions options) const;

    QCoro::Task<ApiResponse> send(RequestOptions options);
    // Sends a prepared request as it is; with a download target the body is written to its file.
    QCoro::Task<ApiResponse> perform(PreparedRequest request, const DownloadTarget* download = nullptr);

private:
    Options m_options;
    QNetworkAccessManager* m_manager;
    // Its own connections, for requests that ask for them (RequestOptions::ownConnections).
    QNetworkAccessManager* m_ownConnections;
    // A connection of each manager is taken here before a request goes to it.
    ConnectionTurns m_turns;
    ConnectionTurns m_ownTurns;
};
