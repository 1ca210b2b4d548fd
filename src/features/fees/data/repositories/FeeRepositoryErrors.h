#pragma once

#include <QString>
#include <stdexcept>

// A void the server refused or that did not reach it. Its text form is "Exception: " and the
// message, as the payment details show it.
class PaymentVoidError final : public std::runtime_error {
public:
    explicit PaymentVoidError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}

    const QString& message() const { return m_message; }
    QString toString() const { return QStringLiteral("Exception: ") + m_message; }

private:
    QString m_message;
};
