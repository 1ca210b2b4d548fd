/*
 * Names the kinds of failed request and builds the text a DioException carries. The constructor
 * composes that text once through toString(), and what() returns the stored copy from then on.
 */
#include "core/network/DioException.h"

QString dioExceptionTypeName(DioExceptionType type) {
    switch (type) {
    case DioExceptionType::connectionTimeout:
        return QStringLiteral("DioExceptionType.connectionTimeout");
    case DioExceptionType::sendTimeout:
        return QStringLiteral("DioExceptionType.sendTimeout");
    case DioExceptionType::receiveTimeout:
        return QStringLiteral("DioExceptionType.receiveTimeout");
    case DioExceptionType::badCertificate:
        return QStringLiteral("DioExceptionType.badCertificate");
    case DioExceptionType::badResponse:
        return QStringLiteral("DioExceptionType.badResponse");
    case DioExceptionType::cancel:
        return QStringLiteral("DioExceptionType.cancel");
    case DioExceptionType::connectionError:
        return QStringLiteral("DioExceptionType.connectionError");
    // Leaving the switch here instead of through a default lets a compiler that checks enum
    // switches point out a kind added later.
    case DioExceptionType::unknown:
        break;
    }
    return QStringLiteral("DioExceptionType.unknown");
}

DioException::DioException(DioExceptionType type, std::optional<QString> message, RequestOptions request,
                           std::optional<ApiResponse> response, QString cause)
    : m_type(type)
    , m_message(std::move(message))
    , m_request(std::move(request))
    , m_response(std::move(response))
    , m_cause(std::move(cause)) {
    // Comes after the initialisers because toString() reads the members they fill.
    m_what = toString().toStdString();
}

QString DioException::toString() const {
    QString text = QStringLiteral("DioException [") + dioExceptionTypeName(m_type) + QStringLiteral("]: ") +
                   m_message.value_or(QStringLiteral("null"));
    // Without a message or a cause, a cancelled request reads "DioException
    // [DioExceptionType.cancel]: null" on a single line.
    if (!m_cause.isEmpty())
        text += QStringLiteral("\nError: ") + m_cause;
    return text;
}
