#include "features/fees/services/TransactionOutcomeVerifier.h"

#include "core/network/ApiPath.h"
#include "core/network/DioClient.h"
#include "features/fees/data/models/FeeCurrency.h"
#include "features/fees/data/models/FeeInvoiceModel.h"

namespace {

const QString kPaymentListPath = QStringLiteral("/fees/payments/");

const QString kUnsettled = QStringLiteral(
    "Server reached, but could not definitively confirm payment status. Please contact an administrator.");

PaymentVerificationOutcome unsettled() {
    return {VerificationStatus::stillUnknown, std::nullopt, kUnsettled};
}

QueryParams paymentsOf(const QString& invoiceId) {
    return {{QStringLiteral("invoice"), invoiceId},
            {QStringLiteral("ordering"), QStringLiteral("-payment_date")}};
}

// The payments of a list answer: the array itself, or the "results" of a paged object.
nlohmann::ordered_json paymentsOfAnswer(const nlohmann::ordered_json& body) {
    if (body.is_array())
        return body;
    if (body.is_object()) {
        const auto results = body.find("results");
        if (results != body.end() && results->is_array())
            return *results;
    }
    return nlohmann::ordered_json::array();
}

QString normalised(const QString& reference) {
    return reference.trimmed().toLower();
}

} // namespace

QString verificationStatusName(VerificationStatus status) {
    switch (status) {
    case VerificationStatus::confirmedSuccess:
        return QStringLiteral("VerificationStatus.confirmedSuccess");
    case VerificationStatus::confirmedAbsent:
        return QStringLiteral("VerificationStatus.confirmedAbsent");
    case VerificationStatus::stillUnknown:
        break;
    }
    return QStringLiteral("VerificationStatus.stillUnknown");
}

TransactionOutcomeVerifier::TransactionOutcomeVerifier(DioClient& client)
    : m_client(client) {}

QCoro::Task<std::optional<QStringList>> TransactionOutcomeVerifier::readBaseline(QString invoiceId) {
    DioClient& client = m_client;
    try {
        QueryParams query = paymentsOf(invoiceId);
        const ApiResponse response = co_await client.get(kPaymentListPath, std::move(query));
        const nlohmann::ordered_json body = ApiResponse::parseWireJson(response.body);
        if (response.statusCode != 200 || !(body.is_array() || body.is_object()))
            co_return std::nullopt;
        QStringList ids;
        for (const nlohmann::ordered_json& element : paymentsOfAnswer(body)) {
            if (element.is_object())
                ids << FeePaymentModel::fromJson(element).id;
        }
        co_return ids;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<PaymentVerificationOutcome>
TransactionOutcomeVerifier::verifyPaymentOutcome(QString invoiceId, QString referenceNumber, Money amount,
                                                 std::optional<QStringList> baseline) {
    try {
        QCoro::Task<PaymentVerificationOutcome> check =
            verify(std::move(invoiceId), std::move(referenceNumber), amount, std::move(baseline));
        co_return co_await std::move(check);
    } catch (const DioException& error) {
        const QString description = error.message().value_or(error.toString());
        co_return PaymentVerificationOutcome{
            VerificationStatus::stillUnknown, std::nullopt,
            QStringLiteral("Verification probe could not reach the server: ") + description +
                QStringLiteral(". Do not retry blindly.")};
    } catch (const std::exception& error) {
        co_return PaymentVerificationOutcome{VerificationStatus::stillUnknown, std::nullopt,
                                             QStringLiteral("Error during server verification: ") +
                                                 QString::fromUtf8(error.what())};
    }
}

QCoro::Task<PaymentVerificationOutcome>
TransactionOutcomeVerifier::verify(QString invoiceId, QString referenceNumber, Money amount,
                                   std::optional<QStringList> baseline) {
    // The verifier may go away while the server is asked; the client lives as long as the process.
    DioClient& client = m_client;
    // Built before anything is sent, so an id that is no single path segment sends nothing.
    const QString invoicePath = apiPath({QStringLiteral("fees"), QStringLiteral("invoices"), invoiceId});
    QueryParams query = paymentsOf(invoiceId);
    const ApiResponse payments = co_await client.get(kPaymentListPath, std::move(query));
    const nlohmann::ordered_json paymentsBody = ApiResponse::parseWireJson(payments.body);
    if (payments.statusCode != 200 || payments.body.isEmpty() || paymentsBody.is_discarded())
        co_return unsettled();
    const QString reference = normalised(referenceNumber);
    bool indistinct = false;
    for (const nlohmann::ordered_json& element : paymentsOfAnswer(paymentsBody)) {
        if (!element.is_object())
            continue;
        const FeePaymentModel payment = FeePaymentModel::fromJson(element);
        if (!payment.isCompleted() || payment.amount != amount)
            continue;
        if (!reference.isEmpty() && normalised(payment.referenceNumber) == reference)
            co_return PaymentVerificationOutcome{
                VerificationStatus::confirmedSuccess, payment,
                QStringLiteral("Verified: Payment was successfully recorded on the server (Receipt #") +
                    payment.paymentNumber + QStringLiteral(").")};
        if (baseline && !baseline->contains(payment.id))
            co_return PaymentVerificationOutcome{VerificationStatus::confirmedSuccess, payment,
                                                 QStringLiteral("Verified: Matching payment of PKR ") +
                                                     payment.amount.toAmountString() +
                                                     QStringLiteral(" found on server.")};
        // Without a baseline a payment of the same amount may be this one or an older one.
        if (!baseline)
            indistinct = true;
    }
    if (indistinct)
        co_return unsettled();
    const ApiResponse invoiceAnswer = co_await client.get(invoicePath);
    const nlohmann::ordered_json invoiceBody = ApiResponse::parseWireJson(invoiceAnswer.body);
    if (invoiceAnswer.statusCode != 200 || !invoiceBody.is_object())
        co_return unsettled();
    const FeeInvoiceModel invoice = FeeInvoiceModel::fromJson(invoiceBody);
    co_return PaymentVerificationOutcome{
        VerificationStatus::confirmedAbsent, std::nullopt,
        QStringLiteral("Server confirmed: No payment was recorded. Invoice balance remains at ") +
            formatCurrency(invoice.balance) + QStringLiteral(". It is safe to submit.")};
}
