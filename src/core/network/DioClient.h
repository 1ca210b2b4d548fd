#pragma once

#include "core/network/ApiConstants.h"
#include "core/network/ApiResponse.h"
#include "core/network/DioException.h"
#include "core/network/HttpClient.h"
#include "core/network/ReadToken.h"
#include "core/network/RequestOptions.h"
#include "core/network/SchoolReads.h"
#include "core/utils/AsyncMutex.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class SecureStorageService;

// The one HTTP client of the process. Every request passes the request step (bearer and tenant
// headers for the configured API origin, the request's own school when it names one, an
// idempotency key on writes), one at a time in arrival order; every failure passes the error step, one at a
// time, where a 401 leads to one token refresh and one repeat. Requests of one session failing with 401
// together share one refresh: the first refreshes, the others find the renewed token and only repeat,
// so a server that rotates refresh tokens never sees a spent one. Transfers themselves run concurrently.
// Once a session has been signed in here, no request of a session leaves without a bearer, whatever
// ended it (the server refusing its refresh, a sign-out, a switch that found no token): it fails as
// SignedOut until someone signs in again.
// A GET that carries a read's token is aborted when that read is given up, and any GET of a
// school is aborted when a school switch ends with another school signed in. An aborted request
// throws DioException of type cancel and says nothing of the server or the session: it is neither
// unanswered nor answered, and passes no error step. Writes are never aborted here.
class DioClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DioClient)
public:
    explicit DioClient(SecureStorageService& storage, QObject* parent = nullptr);
    ~DioClient() override;

    // Throws DioException on any failure or a status outside 200..299.
    QCoro::Task<ApiResponse> request(RequestOptions options);
    QCoro::Task<ApiResponse> get(QString path, QueryParams query = {}, HttpHeaders headers = {});
    // A GET of `read`, aborted when it is given up.
    QCoro::Task<ApiResponse> get(ReadToken read, QString path, QueryParams query = {},
                                 HttpHeaders headers = {});
    QCoro::Task<ApiResponse> post(QString path, std::optional<nlohmann::ordered_json> body = std::nullopt,
                                  QueryParams query = {}, HttpHeaders headers = {});
    QCoro::Task<ApiResponse> put(QString path, std::optional<nlohmann::ordered_json> body = std::nullopt,
                                 QueryParams query = {}, HttpHeaders headers = {});
    QCoro::Task<ApiResponse> patch(QString path, std::optional<nlohmann::ordered_json> body = std::nullopt,
                                   QueryParams query = {}, HttpHeaders headers = {});
    QCoro::Task<ApiResponse> del(QString path, std::optional<nlohmann::ordered_json> body = std::nullopt,
                                 QueryParams query = {}, HttpHeaders headers = {});
    // Writes the body to `filePath` (which appears or is replaced only once complete); throws like
    // request(). `onProgress` gets the bytes so far and the announced total (-1 when none is
    // announced or the body arrives compressed).
    QCoro::Task<> download(QString path, QString filePath, QueryParams query = {},
                           std::function<void(qint64 received, qint64 total)> onProgress = {},
                           std::shared_ptr<CancelToken> cancelToken = {});

    // Sanitises `url`, makes it the base address of later requests and ApiConstants::baseUrl.
    void updateBaseUrl(const QString& url);
    QString baseUrl() const; // with a trailing "/"

    // Exchanges the stored refresh token for a new access token through a separate client.
    QCoro::Task<bool> refreshToken();

    // Whether a session is signed in here now: an access token is stored.
    QCoro::Task<bool> signedIn();
    // The session signed in now, for work that must end with it (RequestOptions::session); none when
    // no session is.
    QCoro::Task<std::optional<QString>> session();
    // Whether `session` is still signed in here, itself or renewed.
    QCoro::Task<bool> sessionLasts(QString session);

    // The school that requests to the API carry now: the stored tenant id, none when none is stored.
    QCoro::Task<std::optional<QString>> tenantId();

    void setTimeouts(HttpTimeouts timeouts);
    HttpTimeouts timeouts() const;

    static HttpHeaders defaultHeaders();

Q_SIGNALS:
    // A 401 of the API that no refresh could cure (refused, or no refresh token to try): the stored
    // session tokens are gone.
    void sessionEnded();
    // A request ended without any answer from the server (refused, unreachable, timed out, dropped).
    void requestUnanswered();
    // The API answered a request with success: the server is reachable now, whatever a probe said.
    void requestAnswered();

private:
    // The stored refresh token, empty when there is none or it cannot be read.
    QCoro::Task<QString> sessionKey();
    struct Prepared {
        PreparedRequest request;
        bool toApiOrigin = false;
        // The school whose headers the request carries; none for another host or no school.
        std::optional<QString> school;
        // The session the request was sent under, known by its refresh token (a refresh renews only
        // the access token): a 401 answering an ended session says nothing of the one signed in now.
        QString session;
        // The access token the request carried; empty when it carried none.
        QString bearer;
    };
    QCoro::Task<Prepared> requestStep(RequestOptions options);
    QCoro::Task<ApiResponse> run(RequestOptions options, std::optional<DownloadTarget> download);
    QCoro::Task<ApiResponse> send(QString method, QString path, std::optional<nlohmann::ordered_json> body,
                                  QueryParams query, HttpHeaders headers);
    // A GET of a read or of a school gets a cancel token of its own, cancelled with `read` and at
    // the end of a switch away from its school. A caller's own token (a download) is left alone.
    void makeAbortable(Prepared& prepared, const std::shared_ptr<CancelToken>& read);
    // Once a school switch has ended: aborts the GETs of any school but the one signed in now.
    QCoro::Task<> abortReadsOfFormerSchools();
    // Whether `sent` and `current` name one session: equal, or `current` renewed from `sent` here.
    bool sameSession(const QString& sent, const QString& current) const;
    // Throws SignedOut for a request of a session to the API that would leave without a bearer after
    // a session was signed in here.
    void checkSignedIn(const Prepared& prepared, const std::optional<QString>& token);
    // Throws SignedOut for a request bound to a session that is no longer the one signed in.
    void checkSession(const Prepared& prepared) const;
    // After a 401: whether the request may repeat with the session's token, refreshed by this failure or
    // by another that failed with it. False ends the session.
    QCoro::Task<bool> renewFor(const Prepared& prepared);

    SecureStorageService& m_storage;
    HttpClient* m_http;
    AsyncMutex m_requestStep;
    AsyncMutex m_errorStep;
    SchoolReads m_schoolReads;
    // A session was signed in here (or the server ended one): from then on a request of a session
    // without a bearer is kept here rather than sent, until a session is signed in again.
    bool m_sessionSeen = false;
    // Refresh tokens this client replaced with the one a rotating server handed out, to their successor.
    QHash<QString, QString> m_renewedKeys;
};
