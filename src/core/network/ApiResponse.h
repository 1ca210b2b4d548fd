#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>

// What the client accepts of a JSON answer. A deeper document would overflow the stack in the
// recursive copies and comparisons of the JSON values; a larger one is no answer this API gives.
namespace WireLimits {
inline constexpr int maxJsonDepth = 256;
inline constexpr qsizetype maxJsonBytes = 32 * 1024 * 1024;
} // namespace WireLimits

// An answer of the server.
struct ApiResponse {
    int statusCode = 0;
    QString statusMessage;
    QMap<QString, QString> headers; // names in lower case
    QByteArray body;

    // The parsed body; a null value for an empty body. Throws DioException (type bad response) when
    // the body is not JSON or exceeds the wire limits.
    nlohmann::ordered_json json() const;

    // The one parser of wire JSON: a discarded value when `bytes` are not JSON, nest deeper than
    // WireLimits::maxJsonDepth or exceed WireLimits::maxJsonBytes.
    static nlohmann::ordered_json parseWireJson(const QByteArray& bytes);
};
