#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>

// An answer of the server.
struct ApiResponse {
    int statusCode = 0;
    QString statusMessage;
    QMap<QString, QString> headers; // names in lower case
    QByteArray body;

    // The parsed body; a null value for an empty body. Throws DioException (type unknown) when the
    // body is not JSON.
    nlohmann::ordered_json json() const;
};
