#pragma once

#include "core/network/ApiResponse.h"
#include "core/network/RequestOptions.h"

#include <QString>
#include <exception>
#include <optional>
#include <string>

enum class DioExceptionType {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
};

// "DioExceptionType.receiveTimeout" and so on.
QString dioExceptionTypeName(DioExceptionType type);

// The failure of an HTTP request: its kind, the client's description (absent for some kinds), the
// request as sent, and the answer when one arrived.
class DioException : public std::exception {
public:
    DioException(DioExceptionType type, std::optional<QString> message, RequestOptions request,
                 std::optional<ApiResponse> response = std::nullopt, QString cause = {});

    DioExceptionType type() const { return m_type; }
    const std::optional<QString>& message() const { return m_message; }
    const RequestOptions& request() const { return m_request; }
    const std::optional<ApiResponse>& response() const { return m_response; }
    // The underlying system error text, for diagnostics; may be empty.
    const QString& cause() const { return m_cause; }
    int statusCode() const { return m_response ? m_response->statusCode : 0; }
    // True when the request never left this computer: no connection to the server could be made (it
    // was refused, or its host was not found). Such a write cannot have been applied.
    bool requestNeverLeft() const { return m_requestNeverLeft; }
    void setRequestNeverLeft() { m_requestNeverLeft = true; }

    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    DioExceptionType m_type;
    std::optional<QString> m_message;
    RequestOptions m_request;
    std::optional<ApiResponse> m_response;
    QString m_cause;
    std::string m_what;
    bool m_requestNeverLeft = false;
};
