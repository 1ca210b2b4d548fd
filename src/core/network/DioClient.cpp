#include "core/network/DioClient.h"

#include "core/network/NetworkLogging.h"
#include "core/network/NoAnswer.h"
#include "core/network/SchoolMismatch.h"
#include "core/network/SchoolSwitchHold.h"
#include "core/network/SignedOut.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/DeleteLater.h"

#include <QPointer>
#include <QUuid>

namespace {

// Step 1 of the request step: a base address always ends in "/" and holds "/api/".
QString adjustedBase(QString base) {
    if (base.isEmpty())
        return base;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (!base.contains(QLatin1String("/api/")))
        base = base.chopped(1) + QStringLiteral("/api/v1/");
    return base;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) {
        return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool isWrite(const QString& method) {
    const QString upper = method.toUpper();
    return upper == QLatin1String("POST") || upper == QLatin1String("PUT") ||
           upper == QLatin1String("PATCH") || upper == QLatin1String("DELETE");
}

bool isGet(const QString& method) {
    return method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;
}

bool isSessionPath(const QString& path) {
    return path.contains(QLatin1String("auth/login")) || path.contains(QLatin1String("auth/refresh"));
}

// Signing in, refreshing and signing out belong to the session, not to a school: signing out must
// still leave once the session's school is cleared.
bool isAuthPath(const QString& path) {
    return path.contains(QLatin1String("auth/"));
}

// What the server answers to anyone, signed in or not: its health and the update check. They carry
// the session's credentials while one is signed in, and still go when none is.
bool isSessionless(const QString& path) {
    return path.contains(QLatin1String("health/")) || path.contains(QLatin1String("desktop/update-check/"));
}

QByteArray bearer(const QString& token) {
    return QByteArrayLiteral("Bearer ") + token.toUtf8();
}

// A request bound to a school leaves only while that school is signed in, and no write leaves while
// the school is being switched.
void checkSchool(const RequestOptions& options, const std::optional<QString>& signedIn) {
    if (options.school && (!signedIn || signedIn->isEmpty() || *signedIn != *options.school))
        throw SchoolMismatch(options);
    // Signing in and refreshing the session carry no school's records.
    if (isWrite(options.method) && !isSessionPath(options.path) && SchoolSwitchHold::active())
        throw SchoolMismatch(options, SchoolMismatch::Reason::switching);
}

} // namespace

DioClient::DioClient(SecureStorageService& storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_http(new HttpClient(
          {ApiConstants::sanitizeBaseUrl(ApiConstants::baseUrl()) + QLatin1Char('/'), defaultHeaders(), {}},
          this)) {
    // At once, while the school the switch ended with is the one stored: a switch back begun
    // later must not keep the reads this one left behind. Their callers still resume from the
    // event loop: an abort reaches a request only through a queued call (HttpClient).
    connect(&SchoolSwitchHold::notifier(), &SchoolSwitchNotifier::ended, this,
            [this] { abortReadsOfFormerSchools(); });
}

DioClient::~DioClient() = default;

HttpHeaders DioClient::defaultHeaders() {
    return {{"Content-Type", "application/json"},
            {"Accept", "application/json"},
            {"X-Client-Type", "desktop_windows"}};
}

void DioClient::updateBaseUrl(const QString& url) {
    const QString sanitized = ApiConstants::sanitizeBaseUrl(url);
    m_http->setBaseUrl(sanitized + QLatin1Char('/'));
    ApiConstants::setBaseUrl(sanitized);
}

QString DioClient::baseUrl() const {
    return m_http->options().baseUrl;
}

QCoro::Task<std::optional<QString>> DioClient::tenantId() {
    std::optional<QString> tenant = co_await m_storage.getTenantId();
    if (tenant && tenant->isEmpty())
        tenant.reset();
    co_return tenant;
}

void DioClient::setTimeouts(HttpTimeouts timeouts) {
    m_http->setTimeouts(timeouts);
}

HttpTimeouts DioClient::timeouts() const {
    return m_http->options().timeouts;
}

QCoro::Task<DioClient::Prepared> DioClient::requestStep(RequestOptions options) {
    const AsyncMutex::Lock lock = co_await m_requestStep.lock();

    const QString base = adjustedBase(baseUrl());
    if (!options.path.startsWith(QLatin1String("http")) && options.path.startsWith(QLatin1Char('/')))
        options.path.remove(0, 1);

    Prepared prepared;
    prepared.request = m_http->prepare(std::move(options));
    prepared.request.url =
        HttpClient::joinAddress(base, prepared.request.options.path, prepared.request.options.query);
    // The session's credentials go only to the configured API server, never to another host that
    // a caller names with a whole address.
    prepared.toApiOrigin = sameOrigin(prepared.request.url, QUrl(base));
    HttpHeaders& headers = prepared.request.options.headers;

    std::optional<QString> token;
    if (prepared.toApiOrigin) {
        token = co_await m_storage.getAccessToken();
        prepared.session = co_await sessionKey();
    }
    // The school is read last: nothing is awaited between this check and the request leaving, so a
    // school switch cannot land in between.
    const std::optional<QString> tenant = co_await m_storage.getTenantId();
    checkSignedIn(prepared, token);
    checkSession(prepared);
    checkSchool(prepared.request.options, tenant);
    if (prepared.toApiOrigin) {
        if (token && !token->isEmpty()) {
            setHeader(headers, "Authorization", bearer(*token));
            prepared.bearer = *token;
        }
        if (const std::optional<QString>& school = prepared.request.options.school) {
            setHeader(headers, "X-Tenant-ID", school->toUtf8());
            setHeader(headers, "X-School-ID", school->toUtf8());
            prepared.school = school;
        } else if (tenant && !tenant->isEmpty()) {
            if (!hasHeader(headers, "X-Tenant-ID"))
                headers.append({"X-Tenant-ID", tenant->toUtf8()});
            if (!hasHeader(headers, "X-School-ID"))
                headers.append({"X-School-ID", tenant->toUtf8()});
            prepared.school = tenant;
        }
    }
    if (isWrite(prepared.request.options.method)) {
        // A caller's key (a replayed write keeps its stored one) goes under both names, so a server
        // that deduplicates on either sees the same key; a fresh key only when the caller gave none.
        std::optional<QByteArray> key = headerValue(headers, "X-Idempotency-Key");
        if (!key)
            key = headerValue(headers, "Idempotency-Key");
        if (key) {
            if (!hasHeader(headers, "X-Idempotency-Key"))
                headers.append({"X-Idempotency-Key", *key});
            if (!hasHeader(headers, "Idempotency-Key"))
                headers.append({"Idempotency-Key", *key});
        } else {
            headers.append(
                {"X-Idempotency-Key", QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()});
        }
    }
    co_return prepared;
}

void DioClient::makeAbortable(Prepared& prepared, const std::shared_ptr<CancelToken>& read) {
    RequestOptions& options = prepared.request.options;
    if (!isGet(options.method) || options.cancelToken || (!read && !prepared.school))
        return;
    auto request = std::make_shared<CancelToken>();
    if (read) {
        if (read->isCancelled())
            request->cancel(read->reason());
        else
            connect(read.get(), &CancelToken::cancelled, request.get(),
                    [request = request.get(), read = read.get()] { request->cancel(read->reason()); });
    }
    if (prepared.school)
        m_schoolReads.add(request, *prepared.school);
    options.cancelToken = std::move(request);
}

QCoro::Task<> DioClient::abortReadsOfFormerSchools() {
    // The reads on their way when the switch ended are judged, not those begun while its school is read.
    SchoolReads onTheirWay = m_schoolReads;
    try {
        QCoro::Task<std::optional<QString>> reading = tenantId();
        const std::optional<QString> signedIn = co_await std::move(reading);
        onTheirWay.abortOutside(signedIn);
    } catch (const std::exception& error) {
        qCWarning(lcNetwork) << "The school after a switch is unreadable; its former reads go on:"
                             << error.what();
    }
}

QCoro::Task<ApiResponse> DioClient::run(RequestOptions options, std::optional<DownloadTarget> download) {
    // A write is never cut off with a read, whatever read asked for it.
    std::shared_ptr<CancelToken> read = std::exchange(options.read, nullptr);
    if (!isGet(options.method))
        read.reset();
    // A write leaves under the school signed in when it was asked for, however long it waits for its
    // turn or a refreshed session.
    if (!options.school && isWrite(options.method) && !isAuthPath(options.path)) {
        QCoro::Task<std::optional<QString>> reading = tenantId();
        options.school = co_await std::move(reading);
    }
    // A school switch or sign-out waiting for its profile read must not queue behind slow reads.
    if (isAuthPath(options.path))
        options.ownConnections = true;
    auto requestStepTask = requestStep(std::move(options));
    Prepared prepared = co_await std::move(requestStepTask);
    makeAbortable(prepared, read);
    const DownloadTarget* target = download ? &*download : nullptr;

    std::optional<DioException> failure;
    // A request given up as its client is destroyed (sign-out, exit) ends here, touching nothing of it.
    const QPointer<DioClient> alive(this);
    try {
        auto performTask = m_http->perform(prepared.request, target);
        ApiResponse response = co_await std::move(performTask);
        if (alive && prepared.toApiOrigin)
            emit requestAnswered();
        co_return response;
    } catch (const DioException& error) {
        failure = error;
    }
    if (!alive)
        throw *failure;
    // Given up by this computer: the server and the session were not heard from. One given up
    // because its school is no longer signed in says so, as a request refused for that would.
    if (failure->type() == DioExceptionType::cancel) {
        QCoro::Task<std::optional<QString>> reading = tenantId();
        const std::optional<QString> signedIn = co_await std::move(reading);
        if (prepared.school && signedIn != prepared.school)
            throw SchoolMismatch(prepared.request.options, failure->requestNeverLeft()
                                                               ? SchoolMismatch::Reason::otherSchool
                                                               : SchoolMismatch::Reason::givenUp);
        throw *failure;
    }
    if (isNoAnswer(*failure))
        emit requestUnanswered();

    // Another host's 401 says nothing about this session, so it never costs the session its tokens.
    if (failure->statusCode() != 401 || isSessionPath(prepared.request.options.path) || !prepared.toApiOrigin)
        throw *failure;
    QCoro::Task<bool> renewing = renewFor(prepared);
    if (!co_await std::move(renewing))
        throw *failure;

    std::optional<QString> token;
    try {
        token = co_await m_storage.getAccessToken();
    } catch (const std::exception&) {
        throw *failure;
    }
    if (token && !token->isEmpty())
        setHeader(prepared.request.options.headers, "Authorization", bearer(*token));
    // The school may have changed while the session was refreshed.
    if (prepared.request.options.school || isWrite(prepared.request.options.method)) {
        const std::optional<QString> signedIn = co_await m_storage.getTenantId();
        checkSchool(prepared.request.options, signedIn);
    }
    // The repeat bypasses the error step: its own failure is the caller's answer.
    std::optional<DioException> repeatFailure;
    try {
        auto performTask2 = m_http->perform(prepared.request, target);
        ApiResponse response = co_await std::move(performTask2);
        emit requestAnswered();
        co_return response;
    } catch (const DioException& error) {
        repeatFailure = error;
    } catch (...) {
    }
    if (repeatFailure)
        throw *repeatFailure;
    throw *failure;
}

void DioClient::checkSignedIn(const Prepared& prepared, const std::optional<QString>& token) {
    const RequestOptions& options = prepared.request.options;
    if (!prepared.toApiOrigin || isAuthPath(options.path) || isSessionless(options.path))
        return;
    if (token && !token->isEmpty())
        m_sessionSeen = true;
    else if (m_sessionSeen)
        throw SignedOut(options);
}

void DioClient::checkSession(const Prepared& prepared) const {
    const std::optional<QString>& bound = prepared.request.options.session;
    if (bound && prepared.toApiOrigin &&
        (prepared.session.isEmpty() || !sameSession(*bound, prepared.session)))
        throw SignedOut(prepared.request.options);
}

bool DioClient::sameSession(const QString& sent, const QString& current) const {
    QString key = sent;
    // Each renewal names its successor once, so the chain is no longer than the renewals made.
    for (qsizetype step = 0; step <= m_renewedKeys.size(); ++step) {
        if (key == current)
            return true;
        const auto next = m_renewedKeys.constFind(key);
        if (next == m_renewedKeys.constEnd())
            return false;
        key = *next;
    }
    return false;
}

QCoro::Task<bool> DioClient::renewFor(const Prepared& prepared) {
    // One failure at a time: requests failing together wait here while the first one refreshes.
    const AsyncMutex::Lock lock = co_await m_errorStep.lock();

    // The session may have ended here, or another been signed in, while this request was out: its
    // 401 is its caller's answer, and the session signed in now is neither refreshed nor ended.
    const QString current = co_await sessionKey();
    if (!sameSession(prepared.session, current))
        co_return false;

    // Renewed since this request left, by the refresh of a request that failed with it: that refresh
    // cured this one too, and a second would spend a refresh token a rotating server has retired.
    std::optional<QString> token;
    try {
        token = co_await m_storage.getAccessToken();
    } catch (const std::exception& error) {
        qCInfo(lcNetwork) << "Access token unreadable after a 401:" << error.what();
    }
    if (token && !token->isEmpty() && *token != prepared.bearer)
        co_return true;

    bool refreshed = false;
    if (!prepared.session.isEmpty()) {
        qCInfo(lcNetwork) << "401 from" << prepared.request.url.path() << "- refreshing the session";
        refreshed = co_await refreshToken();
    }
    if (refreshed)
        co_return true;
    try {
        co_await m_storage.clearAuthTokens();
    } catch (const std::exception& error) {
        qCWarning(lcNetwork) << "Could not clear the session after a failed refresh:" << error.what();
    }
    m_sessionSeen = true;
    emit sessionEnded();
    co_return false;
}

QCoro::Task<bool> DioClient::signedIn() {
    try {
        const std::optional<QString> token = co_await m_storage.getAccessToken();
        co_return token && !token->isEmpty();
    } catch (const std::exception& error) {
        qCInfo(lcNetwork) << "Access token unreadable:" << error.what();
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> DioClient::session() {
    QString key = co_await sessionKey();
    if (key.isEmpty())
        co_return std::nullopt;
    co_return key;
}

QCoro::Task<bool> DioClient::sessionLasts(QString session) {
    const QString current = co_await sessionKey();
    co_return !current.isEmpty() && sameSession(session, current);
}

QCoro::Task<QString> DioClient::sessionKey() {
    try {
        const std::optional<QString> refresh = co_await m_storage.getRefreshToken();
        co_return refresh.value_or(QString());
    } catch (const std::exception& error) {
        qCInfo(lcNetwork) << "Refresh token unreadable:" << error.what();
    }
    co_return QString();
}

QCoro::Task<bool> DioClient::refreshToken() {
    try {
        const std::optional<QString> refresh = co_await m_storage.getRefreshToken();
        if (!refresh || refresh->isEmpty())
            co_return false;

        // A client of its own: no session headers, no error step.
        const HttpTimeouts ours = timeouts();
        const std::unique_ptr<HttpClient, DeleteLater> client(new HttpClient(
            {baseUrl(), {{"Content-Type", "application/json"}, {"Accept", "application/json"}}, ours}));
        RequestOptions options;
        options.method = QStringLiteral("POST");
        options.path = QStringLiteral("/auth/refresh/");
        options.body = nlohmann::ordered_json{{"refresh", refresh->toStdString()}};
        auto sendTask = client->send(std::move(options));
        const ApiResponse response = co_await std::move(sendTask);
        if (response.statusCode != 200)
            co_return false;
        const nlohmann::ordered_json json = response.json();
        if (!json.is_object() || !json.contains("access") || !json["access"].is_string())
            co_return false;
        const QString access = QString::fromStdString(json["access"].get<std::string>());
        if (access.isEmpty())
            co_return false;
        // A server that rotates refresh tokens retires the one just spent: its successor is kept, and
        // requests sent under the spent one still count as this session's.
        QString renewedRefresh = *refresh;
        if (json.contains("refresh") && json["refresh"].is_string() &&
            !json["refresh"].get<std::string>().empty())
            renewedRefresh = QString::fromStdString(json["refresh"].get<std::string>());
        const std::optional<QString> tenant = co_await m_storage.getTenantId();
        const QString tenantId = tenant.value_or(QString());
        auto saveAuthTokensTask = m_storage.saveAuthTokens(access, renewedRefresh, tenantId);
        co_await std::move(saveAuthTokensTask);
        if (renewedRefresh != *refresh)
            m_renewedKeys.insert(*refresh, renewedRefresh);
        co_return true;
    } catch (const std::exception& error) {
        qCInfo(lcNetwork) << "Token refresh failed:" << error.what();
    }
    co_return false;
}

QCoro::Task<ApiResponse> DioClient::request(RequestOptions options) {
    std::optional<DownloadTarget> noDownload;
    auto runTask = run(std::move(options), std::move(noDownload));
    co_return co_await std::move(runTask);
}

QCoro::Task<ApiResponse> DioClient::send(QString method, QString path,
                                         std::optional<nlohmann::ordered_json> body, QueryParams query,
                                         HttpHeaders headers) {
    RequestOptions options;
    options.method = std::move(method);
    options.path = std::move(path);
    options.body = std::move(body);
    options.query = std::move(query);
    options.headers = std::move(headers);
    std::optional<DownloadTarget> noDownload;
    auto runTask = run(std::move(options), std::move(noDownload));
    co_return co_await std::move(runTask);
}

QCoro::Task<ApiResponse> DioClient::get(QString path, QueryParams query, HttpHeaders headers) {
    return send(QStringLiteral("GET"), std::move(path), std::nullopt, std::move(query), std::move(headers));
}

QCoro::Task<ApiResponse> DioClient::get(ReadToken read, QString path, QueryParams query,
                                        HttpHeaders headers) {
    RequestOptions options;
    options.path = std::move(path);
    options.query = std::move(query);
    options.headers = std::move(headers);
    options.read = read.cancelToken();
    return request(std::move(options));
}

QCoro::Task<ApiResponse> DioClient::post(QString path, std::optional<nlohmann::ordered_json> body,
                                         QueryParams query, HttpHeaders headers) {
    return send(QStringLiteral("POST"), std::move(path), std::move(body), std::move(query),
                std::move(headers));
}

QCoro::Task<ApiResponse> DioClient::put(QString path, std::optional<nlohmann::ordered_json> body,
                                        QueryParams query, HttpHeaders headers) {
    return send(QStringLiteral("PUT"), std::move(path), std::move(body), std::move(query),
                std::move(headers));
}

QCoro::Task<ApiResponse> DioClient::patch(QString path, std::optional<nlohmann::ordered_json> body,
                                          QueryParams query, HttpHeaders headers) {
    return send(QStringLiteral("PATCH"), std::move(path), std::move(body), std::move(query),
                std::move(headers));
}

QCoro::Task<ApiResponse> DioClient::del(QString path, std::optional<nlohmann::ordered_json> body,
                                        QueryParams query, HttpHeaders headers) {
    return send(QStringLiteral("DELETE"), std::move(path), std::move(body), std::move(query),
                std::move(headers));
}

QCoro::Task<> DioClient::download(QString path, QString filePath, QueryParams query,
                                  std::function<void(qint64, qint64)> onProgress,
                                  std::shared_ptr<CancelToken> cancelToken) {
    RequestOptions options;
    options.path = std::move(path);
    options.query = std::move(query);
    options.cancelToken = std::move(cancelToken);
    std::optional<DownloadTarget> target = DownloadTarget{std::move(filePath), std::move(onProgress)};
    auto runTask = run(std::move(options), std::move(target));
    co_await std::move(runTask);
}
