#pragma once

#include "core/network/ApiPath.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Header lists compare names without regard to letter case.
std::optional<QByteArray> headerValue(const HttpHeaders& headers, const QByteArray& name);
bool hasHeader(const HttpHeaders& headers, const QByteArray& name);
// Replaces every value of `name` with one entry.
void setHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value);
// The caller's idempotency key as "X-Idempotency-Key"; none for an empty key, so the client adds a fresh one.
HttpHeaders idempotencyKeyHeader(const QString& key);

// Cancels the requests that carry it; their errors carry the reason. Cancelling twice or after
// the end changes nothing.
class CancelToken final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CancelToken)
public:
    CancelToken() = default;
    void cancel(const QString& reason = {});
    bool isCancelled() const { return m_cancelled; }
    const QString& reason() const { return m_reason; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
    QString m_reason;
};

// One HTTP request as a value. `path` is relative to the client's base address unless it starts
// with "http".
struct RequestOptions {
    QString method = QStringLiteral("GET");
    QString path;
    QueryParams query;
    HttpHeaders headers;
    std::optional<nlohmann::ordered_json> body;
    // Bytes sent exactly as given, for a body that is not JSON. Its Content-Type is the client's
    // default unless `headers` names another. A request carries `body` or `rawBody`, never both.
    std::optional<QByteArray> rawBody;
    std::shared_ptr<CancelToken> cancelToken;
    // The read a GET belongs to (ReadToken): the GET is aborted when that read is given up, and never
    // leaves once it was. Writes ignore it.
    std::shared_ptr<CancelToken> read;
    // Replaces the client's receive time-out for this request only; connecting and sending keep the
    // client's limits.
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // Sends under this school: the request carries its tenant headers whatever school the session
    // names, and leaves only while it is the signed-in school, checked just before it is sent; under
    // another school (or none) SchoolMismatch is thrown and nothing is sent. Unset: a write (other
    // than the session's own auth/ requests) is bound to the school signed in when it is asked for;
    // a read goes under the session's school.
    std::optional<QString> school;
    // Sends only within this session (DioClient::session()), or one renewed from it; once another
    // session is signed in, or none, SignedOut is thrown and nothing is sent. Unset: any session.
    std::optional<QString> session;
    // Goes over connections of its own, never queued behind other requests: the session's requests
    // (signing in, the profile, refreshing, signing out) must not wait while slow reads hold every
    // connection the client keeps to the server.
    bool ownConnections = false;
};

// A write of one school's records under the caller's key (none: the client makes a fresh one), sent
// only while `school` is signed in. An unset school sends under the session's.
RequestOptions schoolWrite(QString method, QString path, nlohmann::ordered_json body, const QString& key,
                           std::optional<QString> school);

// The bytes a request sends: the raw body as it is, or the JSON body in compact form.
// Throws std::invalid_argument when both are set.
QByteArray encodedBody(const RequestOptions& options);
