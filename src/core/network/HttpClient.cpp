#include "core/network/HttpClient.h"

#include "core/network/CertificatePinning.h"
#include "core/network/OneShotBody.h"
#include "core/utils/DeleteLater.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

bool isWrite(const QByteArray& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

enum class Phase { connecting, sending, receiving, done };

// Watches one reply with three timers: connecting until the connection shows life (TLS done or
// first bytes written), sending until the request is on the wire, receiving from then on,
// restarted by every chunk of the answer. Qt reports no separate "TCP connected" step for plain
// HTTP, so there the connect time-out also covers sending the request. A timer that fires aborts
// the reply and remembers which phase ran late. Beside them a deadline bounds the whole transfer,
// and an answer kept in memory is cut off once it passes the size limit.
class TransferWatch final : public QObject {
    static constexpr qint64 kDrainSlice = 1024 * 1024;

public:
    TransferWatch(QNetworkReply* reply, const HttpTimeouts& timeouts, CancelToken* cancelToken)
        : QObject(reply)
        , m_reply(reply)
        , m_timeouts(timeouts) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &TransferWatch::expired);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &TransferWatch::deadlinePassed);
        connect(reply, &QNetworkReply::encrypted, this, [this] { enter(Phase::sending); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0)
                enter(Phase::sending, true);
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] { enter(Phase::receiving); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { enter(Phase::receiving, true); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            enter(Phase::receiving, true);
            if (keepsInMemory() && std::max(received, total) > WireLimits::maxJsonBytes)
                tooLarge();
        });
        // The body is taken chunk by chunk as it arrives: Qt reports progress at most every 100 ms,
        // and a large answer copied in one go then held the UI thread for tens of milliseconds.
        connect(reply, &QNetworkReply::readyRead, this, &TransferWatch::drainInTurns);
        connect(reply, &QNetworkReply::finished, this, [this] {
            m_phase = Phase::done;
            m_timer.stop();
            m_deadline.stop();
        });
        // Queued: whoever cancels (a read given up inside begin() or forget(), a school switch) is
        // not re-entered by the caller the abort resumes; the token reads as cancelled at once, so
        // nothing more of it leaves meanwhile.
        if (cancelToken)
            connect(cancelToken, &CancelToken::cancelled, this, &TransferWatch::cancel, Qt::QueuedConnection);
        m_timer.start(m_timeouts.connect);
        m_deadline.start(m_timeouts.total);
    }

    std::optional<Phase> timedOutIn() const { return m_timedOutIn; }
    bool overDeadline() const { return m_overDeadline; }
    bool oversized() const { return m_oversized; }
    bool cancelled() const { return m_cancelled; }

    // A successful answer's body goes to `file` as it arrives; an error answer's body is kept.
    void streamTo(QSaveFile* file, std::function<void(qint64, qint64)> onProgress) {
        m_file = file;
        m_onProgress = std::move(onProgress);
        m_deadline.stop();
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (m_onProgress && succeeded())
                m_onProgress(received, total);
        });
    }

    // Takes at most a slice of what has arrived of the body (a file takes all of it); whether more
    // is left for a later turn of the event loop. Much of a large answer can arrive while the UI
    // thread is busy, and copying it in one go into fresh memory held that thread for tens of
    // milliseconds.
    bool drain() {
        if (!keepsInMemory()) {
            m_file->write(m_reply->readAll());
            return false;
        }
        const qint64 available = m_reply->bytesAvailable();
        if (available <= 0)
            return false;
        const qsizetype held = m_body.size();
        if (held + available > WireLimits::maxJsonBytes) {
            tooLarge();
            return false;
        }
        // Room for the announced size at once, so the body is never copied to grow, and for the
        // parser to read it in place.
        if (m_body.capacity() == 0) {
            const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            m_body.reserve(std::clamp<qint64>(announced, available, WireLimits::maxJsonBytes) +
                           WireLimits::parseRoom);
        }
        const qint64 slice = std::min(available, kDrainSlice);
        m_body.resize(held + slice);
        const qint64 read = m_reply->read(m_body.data() + held, slice);
        m_body.resize(held + std::max<qint64>(read, 0));
        return read > 0 && m_reply->bytesAvailable() > 0;
    }

    // Whatever of the body was not streamed to a file, once drain() has found nothing more.
    QByteArray takeBody() { return std::move(m_body); }

private:
    void enter(Phase phase, bool restartSame = false) {
        if (m_phase == Phase::done || phase < m_phase || (phase == m_phase && !restartSame))
            return;
        m_phase = phase;
        m_timer.start(phase == Phase::sending ? m_timeouts.send : m_timeouts.receive);
    }
    void expired() {
        if (m_phase == Phase::done)
            return;
        m_timedOutIn = m_phase;
        m_reply->abort();
    }
    void deadlinePassed() {
        if (m_phase == Phase::done)
            return;
        m_overDeadline = true;
        m_reply->abort();
    }
    void tooLarge() {
        if (m_oversized)
            return;
        m_oversized = true;
        if (m_phase != Phase::done)
            m_reply->abort();
    }
    void cancel() {
        if (m_phase == Phase::done)
            return;
        m_cancelled = true;
        m_reply->abort();
    }

    bool succeeded() const {
        return isSuccess(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    }
    bool keepsInMemory() const { return !m_file || !succeeded(); }
    void drainInTurns() {
        if (!drain() || m_turnQueued)
            return;
        m_turnQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_turnQueued = false;
            drainInTurns();
        });
    }

    QNetworkReply* m_reply;
    QSaveFile* m_file = nullptr;
    std::function<void(qint64, qint64)> m_onProgress;
    QByteArray m_body;
    HttpTimeouts m_timeouts;
    QTimer m_timer;
    QTimer m_deadline;
    Phase m_phase = Phase::connecting;
    std::optional<Phase> m_timedOutIn;
    bool m_overDeadline = false;
    bool m_oversized = false;
    bool m_cancelled = false;
    bool m_turnQueued = false;
};

QString durationText(std::chrono::milliseconds duration) {
    return QString::number(duration.count()) + QStringLiteral(" ms");
}

DioException timeoutError(Phase phase, const HttpTimeouts& timeouts, const RequestOptions& options) {
    switch (phase) {
    case Phase::connecting:
        return {DioExceptionType::connectionTimeout,
                QStringLiteral("The request connection took longer than %1 and it was aborted.")
                    .arg(durationText(timeouts.connect)),
                options};
    case Phase::sending:
        return {DioExceptionType::sendTimeout,
                QStringLiteral("The request took longer than %1 to send data. It was aborted.")
                    .arg(durationText(timeouts.send)),
                options};
    default:
        return {DioExceptionType::receiveTimeout,
                QStringLiteral("The request took longer than %1 to receive data. It was aborted.")
                    .arg(durationText(timeouts.receive)),
                options};
    }
}

bool isConnectionFailure(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::ProtocolFailure:
    // A write whose connection dropped after sending: Qt wanted to send it again and could not.
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return true;
    default:
        return false;
    }
}

// Failures that end a request before any connection to the server exists.
bool neverConnected(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

DioException networkError(QNetworkReply::NetworkError error, const QString& systemText,
                          const RequestOptions& options) {
    if (error == QNetworkReply::OperationCanceledError)
        return {DioExceptionType::cancel, QStringLiteral("The request was given up on its way."), options,
                std::nullopt, systemText};
    if (isConnectionFailure(error)) {
        if (systemText.contains(QLatin1String("timed out"), Qt::CaseInsensitive))
            return {DioExceptionType::connectionTimeout,
                    QStringLiteral("The connection timed out: ") + systemText, options, std::nullopt,
                    systemText};
        DioException failure(
            DioExceptionType::connectionError,
            QStringLiteral("The connection errored: ") + systemText +
                QStringLiteral(" This indicates an error which most likely cannot be solved by the library."),
            options, std::nullopt, systemText);
        if (neverConnected(error))
            failure.setRequestNeverLeft();
        return failure;
    }
    // A failed secure handshake and everything else: type unknown, no message.
    return {DioExceptionType::unknown, std::nullopt, options, std::nullopt, systemText};
}

// A control character (CR or LF above all) in a header value would end the header line early and
// let the value add header lines of its own.
std::optional<QByteArray> headerWithControlCharacter(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers) {
        const bool hasControl = std::any_of(value.cbegin(), value.cend(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7f;
        });
        if (hasControl)
            return name;
    }
    return std::nullopt;
}

ApiResponse responseOf(QNetworkReply& reply, QByteArray body) {
    ApiResponse response;
    response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.statusMessage = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto& [name, value] : reply.rawHeaderPairs())
        response.headers.insert(QString::fromLatin1(name).toLower(), QString::fromUtf8(value));
    response.body = std::move(body);
    return response;
}

} // namespace

HttpClient::HttpClient(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_manager(new QNetworkAccessManager(this))
    , m_ownConnections(new QNetworkAccessManager(this)) {}

HttpClient::~HttpClient() = default;

QUrl HttpClient::joinAddress(const QString& base, const QString& path, const QueryParams& query) {
    QString address;
    if (path.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        address = path;
    } else {
        address = base + path;
        const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
        const qsizetype from = schemeEnd < 0 ? 0 : schemeEnd + 3;
        qsizetype queryStart = address.indexOf(QLatin1Char('?'), from);
        if (queryStart < 0)
            queryStart = address.size();
        QString rest = address.mid(from, queryStart - from);
        while (rest.contains(QLatin1String("//")))
            rest.replace(QLatin1String("//"), QLatin1String("/"));
        address = address.left(from) + rest + address.mid(queryStart);
    }
    const QString encodedQuery = encodeQuery(query);
    if (!encodedQuery.isEmpty())
        address += (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + encodedQuery;
    return QUrl(address).adjusted(QUrl::NormalizePathSegments);
}

PreparedRequest HttpClient::prepare(RequestOptions options) const {
    HttpHeaders headers = m_options.headers;
    for (const auto& [name, value] : options.headers)
        setHeader(headers, name, value);
    options.headers = headers;
    PreparedRequest prepared;
    prepared.url = joinAddress(m_options.baseUrl, options.path, options.query);
    prepared.options = std::move(options);
    return prepared;
}

QCoro::Task<ApiResponse> HttpClient::send(RequestOptions options) {
    PreparedRequest prepared = prepare(std::move(options));
    auto performTask = perform(std::move(prepared));
    co_return co_await std::move(performTask);
}

QCoro::Task<ApiResponse> HttpClient::perform(PreparedRequest prepared, const DownloadTarget* download) {
    const RequestOptions& options = prepared.options;
    if (!prepared.url.isValid() || prepared.url.scheme().isEmpty() || prepared.url.host().isEmpty())
        throw DioException(DioExceptionType::unknown, QStringLiteral("The request address is not valid."),
                           options);

    if (const auto name = headerWithControlCharacter(options.headers))
        throw DioException(DioExceptionType::unknown,
                           QStringLiteral("The request header %1 holds a control character; the request was "
                                          "not sent.")
                               .arg(QString::fromLatin1(*name)),
                           options);

    const QPointer<HttpClient> self(this);
    ConnectionTurns& turns = options.ownConnections ? m_ownTurns : m_turns;
    // Waiting for a connection is part of connecting: it ends with the same time-out, or when the
    // request is given up.
    const std::chrono::milliseconds patience = m_options.timeouts.connect;
    auto waiting = std::make_shared<CancelToken>();
    if (options.cancelToken) {
        if (options.cancelToken->isCancelled())
            waiting->cancel();
        else
            connect(options.cancelToken.get(), &CancelToken::cancelled, waiting.get(),
                    [ending = waiting.get()] { ending->cancel(); });
    }
    QTimer outOfPatience;
    outOfPatience.setSingleShot(true);
    connect(&outOfPatience, &QTimer::timeout, waiting.get(), [ending = waiting.get()] { ending->cancel(); });
    outOfPatience.start(patience);
    auto takeTask = turns.take(prepared.url, waiting);
    std::optional<ConnectionTurns::Turn> turn = co_await std::move(takeTask);
    outOfPatience.stop();
    if (!self)
        throw DioException(DioExceptionType::cancel,
                           QStringLiteral("The client closed before the request left."), options);
    // Given up while it waited for its turn, a connection or a refreshed session: it never leaves.
    const bool givenUp = options.cancelToken && options.cancelToken->isCancelled();
    if (!turn && !givenUp) {
        DioException waited(
            DioExceptionType::connectionTimeout,
            QStringLiteral("The request waited longer than %1 for a connection and was not sent.")
                .arg(durationText(patience)),
            options);
        waited.setRequestNeverLeft();
        throw waited;
    }
    if (givenUp) {
        DioException abandoned(DioExceptionType::cancel,
                               QStringLiteral("The request was given up before it left."), options,
                               std::nullopt, options.cancelToken->reason());
        abandoned.setRequestNeverLeft();
        throw abandoned;
    }

    QByteArray body;
    try {
        body = encodedBody(options);
    } catch (const std::invalid_argument& error) {
        throw DioException(DioExceptionType::unknown, QString::fromUtf8(error.what()), options);
    }

    QNetworkRequest request(prepared.url);
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    // Following a redirect to another origin would hand it the session headers.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    configureCertificatePinning(request);

    std::unique_ptr<QSaveFile> file;
    if (download) {
        file = std::make_unique<QSaveFile>(download->filePath);
        if (!file->open(QIODevice::WriteOnly))
            throw DioException(DioExceptionType::unknown,
                               QStringLiteral("The download cannot be written: ") + file->errorString(),
                               options);
    }

    const QByteArray method = options.method.toUpper().toLatin1();
    QNetworkAccessManager* manager = options.ownConnections ? m_ownConnections : m_manager;
    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (isWrite(method)) {
        // Given its length and told not to buffer, Qt reads the body from the device as it sends,
        // and cannot send it a second time.
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* once = new OneShotBody(body, nullptr);
        reply.reset(manager->sendCustomRequest(request, method, once));
        once->setParent(reply.get());
    } else if (body.isEmpty() && (method == "GET" || method == "HEAD")) {
        reply.reset(manager->sendCustomRequest(request, method));
    } else {
        reply.reset(manager->sendCustomRequest(request, method, body));
    }
    HttpTimeouts timeouts = m_options.timeouts;
    if (options.receiveTimeout)
        timeouts.receive = *options.receiveTimeout;
    auto* watch = new TransferWatch(reply.get(), timeouts, options.cancelToken.get());

    QNetworkReply* raw = reply.get();
    // The access manager deletes its replies, and their watches, when it goes.
    const QPointer<QNetworkReply> replyAlive(raw);
    if (download)
        watch->streamTo(file.get(), download->onProgress);

    co_await raw;
    // The connection is the access manager's to reuse from here on.
    turn.reset();
    // What arrived last is taken in slices too, the event loop running between them; a client
    // closed meanwhile has taken the reply with it.
    while (watch->drain()) {
        auto sleepForTask = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(sleepForTask);
        if (!replyAlive) {
            reply.release(); // already deleted
            throw DioException(DioExceptionType::connectionError,
                               QStringLiteral("The connection was closed before the whole answer was read."),
                               options);
        }
    }

    if (const auto phase = watch->timedOutIn())
        throw timeoutError(*phase, timeouts, options);
    if (watch->overDeadline())
        throw DioException(DioExceptionType::receiveTimeout,
                           QStringLiteral("The request took longer than %1 in all. It was aborted.")
                               .arg(durationText(m_options.timeouts.total)),
                           options);
    if (watch->oversized())
        throw DioException(DioExceptionType::badResponse,
                           QStringLiteral("The answer of the server is larger than %1 MB. It was aborted.")
                               .arg(WireLimits::maxJsonBytes / (1024 * 1024)),
                           options);
    if (watch->cancelled())
        throw DioException(DioExceptionType::cancel, QStringLiteral("The request was given up on its way."),
                           options, std::nullopt,
                           options.cancelToken ? options.cancelToken->reason() : QString());

    const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = raw->error();
    // Qt reports a 400 answer as ProtocolInvalidOperationError; with a status it is an answer, not a
    // broken connection.
    const bool answered400 =
        error == QNetworkReply::ProtocolInvalidOperationError && statusAttribute.toInt() == 400;
    if (!statusAttribute.isValid() ||
        (error != QNetworkReply::NoError && isConnectionFailure(error) && !answered400))
        throw networkError(error, raw->errorString(), options);

    ApiResponse response = responseOf(*raw, watch->takeBody());
    // A success status whose body could not be read whole (a compressed body beyond Qt's
    // decompression limits, among others) is no answer: an empty body must not pass for one.
    if (isSuccess(response.statusCode) && error != QNetworkReply::NoError)
        throw DioException(DioExceptionType::badResponse,
                           QStringLiteral("The answer of the server could not be read: ") +
                               raw->errorString(),
                           options, std::move(response));
    if (!isSuccess(response.statusCode)) {
        const int status = response.statusCode;
        throw DioException(DioExceptionType::badResponse,
                           QStringLiteral("The request failed with status code %1.").arg(status), options,
                           std::move(response));
    }
    if (file && !file->commit())
        throw DioException(DioExceptionType::unknown,
                           QStringLiteral("The download cannot be written: ") + file->errorString(), options);
    co_return response;
}
