/*
 * Builds request values and reads their parts. Headers are a plain list, so a lookup scans it and
 * setHeader() clears a name's entries before it appends the new one. schoolWrite() fills a
 * request, encodedBody() turns its body into bytes, and CancelToken signals its cancellation once.
 */
#include "core/network/RequestOptions.h"

#include <stdexcept>

std::optional<QByteArray> headerValue(const HttpHeaders& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers) {
        // When a name occurs more than once, the first entry wins.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

bool hasHeader(const HttpHeaders& headers, const QByteArray& name) {
    return headerValue(headers, name).has_value();
}

void setHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value) {
    headers.removeIf([&name](const QPair<QByteArray, QByteArray>& h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    headers.append({name, value});
}

HttpHeaders idempotencyKeyHeader(const QString& key) {
    if (key.isEmpty())
        return {};
    return {{QByteArrayLiteral("X-Idempotency-Key"), key.toUtf8()}};
}

RequestOptions schoolWrite(QString method, QString path, nlohmann::ordered_json body, const QString& key,
                           std::optional<QString> school) {
    RequestOptions request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    request.headers = idempotencyKeyHeader(key);
    request.school = std::move(school);
    return request;
}

void CancelToken::cancel(const QString& reason) {
    if (m_cancelled)
        return;
    // Flag and reason are set before the signal, so slots can read both, and a cancel() called
    // from a slot returns at once with the first reason kept.
    m_cancelled = true;
    m_reason = reason;
    emit cancelled();
}

QByteArray encodedBody(const RequestOptions& options) {
    // This asks whether each body is set, not whether it has content: an empty rawBody beside a
    // JSON body still throws.
    if (options.rawBody && options.body)
        throw std::invalid_argument("a request carries either a JSON body or a raw body");
    if (options.rawBody)
        return *options.rawBody;
    // Invalid UTF-8 in a string is replaced with U+FFFD; the default error handler would throw
    // instead.
    if (options.body)
        return QByteArray::fromStdString(
            options.body->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    return {};
}
