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

// The server answered a payment with success but with a body that is not a payment: the payment
// was probably recorded, so the caller must not treat this as a refusal.
class UnreadablePaymentAnswer final : public std::runtime_error {
public:
    UnreadablePaymentAnswer()
        : std::runtime_error("the server accepted the payment but its answer is not a payment record") {}
};
