#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class WireDocument;

// What the client accepts of a JSON answer. A deeper document would overflow the stack in the
// recursive copies and comparisons of the JSON values; a larger one is no answer this API gives.
namespace WireLimits {
inline constexpr int maxJsonDepth = 256;
inline constexpr qsizetype maxJsonBytes = 32 * 1024 * 1024;
// Room after a body's last byte that lets the parser read it where it lies instead of copying it.
inline constexpr qsizetype parseRoom = 64;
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
    // The same body parsed for reading in place; none for an empty body.
    std::optional<WireDocument> document() const;

    // The wire JSON of `bytes` as a value (WireDocument parses it): a discarded value when they are
    // not JSON, nest deeper than WireLimits::maxJsonDepth or exceed WireLimits::maxJsonBytes.
    static nlohmann::ordered_json parseWireJson(const QByteArray& bytes);
};
