/*
 * Builds the exception texts; the std::string copy is made up front so that what() can return a
 * pointer without converting or allocating.
 */
#include "core/errors/AppException.h"

AppException::AppException(QString detail, QVariant code)
    : m_detail(std::move(detail))
    , m_code(std::move(code))
    , m_what(m_detail.toStdString()) {}

// An absent or null code prints as "null", for example "AuthException: Denied (code: null)".
QString AppException::toString() const {
    const QString code = m_code.isValid() && !m_code.isNull() ? m_code.toString() : QStringLiteral("null");
    return kindName() + QStringLiteral(": ") + m_detail + QStringLiteral(" (code: ") + code +
           QStringLiteral(")");
}

SecurityException::SecurityException(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toStdString()) {}
