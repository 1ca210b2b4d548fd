/*
 * Settles whether a payment in doubt reached the server by comparing the invoice's listed payments
 * with what was sent. The baseline has to be read before the first attempt and handed back when
 * the outcome is checked; both steps read the list with the same query. The public check wraps a
 * private one and turns its exceptions into outcomes. Absence is reported only when the whole list
 * could be compared, nothing in it matched and the invoice's balance was read as well; whatever
 * falls short of that stays unknown, because a wrong "absent" would invite a second payment.
 */
#include "features/fees/services/TransactionOutcomeVerifier.h"

#include "core/network/ApiPath.h"
#include "core/network/DioClient.h"
#include "core/network/FailureMessage.h"
#include "core/network/ListAnswer.h"
#include "core/network/WireId.h"
#include "core/network/WriteOutcome.h"
#include "features/fees/data/models/FeeCurrency.h"

namespace {

const QString kPaymentListPath = QStringLiteral("/fees/payments/");

// The reason must end with its own full stop, as the advice follows straight after it: "The
// payment could not be verified: the invoice's balance could not be read. Retry the check before
// collecting again."
PaymentVerificationOutcome unverified(const QString& reason) {
    return {VerificationStatus::stillUnknown, std::nullopt,
            QStringLiteral("The payment could not be verified: ") + reason +
                QStringLiteral(" Retry the check before collecting again.")};
}

// What verification compares of one listed payment, read strictly: none when the entry lacks a
// field or holds it in another type, since a payment that cannot be compared cannot be ruled out.
struct ComparedPayment {
    // Read with wireId, as the baseline's ids are, so that the two can be compared as strings.
    QString id;
    Money amount;
    // Upper-cased, so "completed" and "COMPLETED" count alike.
    QString status;
    // Empty when the entry has no reference or a null one.
    QString reference;
};

std::optional<ComparedPayment> comparedFieldsOf(const nlohmann::ordered_json& entry) {
    const std::optional<QString> id = wireId(entry, "id");
    if (!id || !hasText(entry, "status") || !entry.contains("amount"))
        return std::nullopt;
    const std::optional<Money> amount = Money::fromJson(entry["amount"]);
    if (!amount)
        return std::nullopt;
    ComparedPayment compared{
        *id, *amount, QString::fromStdString(entry["status"].get<std::string>()).toUpper(), {}};
    // A payment may well have no reference, so a missing or null one is accepted; a number or an
    // object there makes the whole entry incomparable.
    const auto reference = entry.find("reference_number");
    if (reference != entry.end() && reference->is_string())
        compared.reference = QString::fromStdString(reference->get<std::string>());
    else if (reference != entry.end() && !reference->is_null())
        return std::nullopt;
    return compared;
}

// Newest first, so of several matching payments the latest is the one reported.
QueryParams paymentsOf(const QString& invoiceId) {
    return {{QStringLiteral("invoice"), invoiceId},
            {QStringLiteral("ordering"), QStringLiteral("-payment_date")}};
}

// The payments of a list answer; none for an answer without its list, which verifies nothing.
std::optional<nlohmann::ordered_json> paymentsOfAnswer(const nlohmann::ordered_json& body) {
    try {
        return listanswer::records(body);
    } catch (const MalformedListAnswer&) {
        return std::nullopt;
    }
}

// " Chq-12 " and "chq-12" are the same reference; inner spaces still tell two apart.
QString normalised(const QString& reference) {
    return reference.trimmed().toLower();
}

} // namespace

TransactionOutcomeVerifier::TransactionOutcomeVerifier(DioClient& client)
    : m_client(client) {}

QCoro::Task<std::optional<QStringList>> TransactionOutcomeVerifier::readBaseline(QString invoiceId) {
    DioClient& client = m_client;
    try {
        QueryParams query = paymentsOf(invoiceId);
        auto getTask = client.get(kPaymentListPath, std::move(query));
        const ApiResponse response = co_await std::move(getTask);
        const std::optional<nlohmann::ordered_json> entries =
            paymentsOfAnswer(ApiResponse::parseWireJson(response.body));
        if (response.statusCode != 200 || !entries)
            co_return std::nullopt;
        QStringList ids;
        for (const nlohmann::ordered_json& element : *entries) {
            // A baseline with an unreadable entry could let that entry pass for a new payment.
            const std::optional<QString> id = wireId(element, "id");
            if (!id)
                co_return std::nullopt;
            ids << *id;
        }
        // May be empty: the invoice is then known to have had no payments, and verification takes
        // a completed one of the amount sent as new. Returning none instead would rule that
        // comparison out.
        co_return ids;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<PaymentVerificationOutcome>
TransactionOutcomeVerifier::verifyPaymentOutcome(QString invoiceId, QString referenceNumber, Money amount,
                                                 std::optional<QStringList> baseline) {
    try {
        // Awaited inside the try block, so that what the check throws is caught here and becomes
        // an outcome.
        QCoro::Task<PaymentVerificationOutcome> check =
            verify(std::move(invoiceId), std::move(referenceNumber), amount, std::move(baseline));
        co_return co_await std::move(check);
    } catch (const DioException& error) {
        const QString description = failureMessage(error);
        co_return PaymentVerificationOutcome{
            VerificationStatus::stillUnknown, std::nullopt,
            QStringLiteral("Verification probe could not reach the server: ") + description +
                QStringLiteral(". Do not retry blindly.")};
    } catch (const std::exception& error) {
        co_return PaymentVerificationOutcome{VerificationStatus::stillUnknown, std::nullopt,
                                             QStringLiteral("Error during server verification: ") +
                                                 failureMessage(error)};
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
    auto getTask = client.get(kPaymentListPath, std::move(query));
    const ApiResponse payments = co_await std::move(getTask);
    const std::optional<nlohmann::ordered_json> entries =
        paymentsOfAnswer(ApiResponse::parseWireJson(payments.body));
    if (payments.statusCode != 200 || !entries)
        co_return unverified(QStringLiteral("the server's payment list could not be read."));
    const QString reference = normalised(referenceNumber);
    // Noted and not returned at once, because a later entry may still match by reference and
    // settle the check.
    bool indistinct = false;
    for (const nlohmann::ordered_json& element : *entries) {
        // An entry that cannot be compared ends the check, as it might be the payment sought; the
        // entries before it have had their chance to match.
        const std::optional<ComparedPayment> compared = comparedFieldsOf(element);
        if (!compared)
            co_return unverified(
                QStringLiteral("a payment in the server's list lacks the fields to compare."));
        // A voided or pending payment is never this one.
        if (compared->status != QLatin1String("COMPLETED") || compared->amount != amount)
            continue;
        const FeePaymentModel payment = FeePaymentModel::fromJson(element);
        // An empty reference matches nothing, otherwise two payments without one would pass for
        // each other. A match here settles the check even when the baseline is unknown.
        if (!reference.isEmpty() && normalised(compared->reference) == reference)
            co_return PaymentVerificationOutcome{
                VerificationStatus::confirmedSuccess, payment,
                QStringLiteral("Verified: Payment was successfully recorded on the server (Receipt #") +
                    payment.paymentNumber + QStringLiteral(").")};
        // With a baseline of 7 and 8, a listed 9 of the same amount is new and taken as ours,
        // while 8 is passed over as older without raising doubt.
        if (baseline && !baseline->contains(compared->id))
            co_return PaymentVerificationOutcome{VerificationStatus::confirmedSuccess, payment,
                                                 QStringLiteral("Verified: Matching payment of ") +
                                                     formatCurrency(payment.amount) +
                                                     QStringLiteral(" found on server.")};
        // Without a baseline a payment of the same amount may be this one or an older one.
        if (!baseline)
            indistinct = true;
    }
    if (indistinct)
        co_return unverified(
            QStringLiteral("a payment of the same amount is on the invoice and may be an earlier one."));
    // Asked only once the list has shown no match. The balance is for the message and its value
    // decides nothing, yet failing to read it withholds confirmedAbsent.
    auto getTask2 = client.get(invoicePath);
    const ApiResponse invoiceAnswer = co_await std::move(getTask2);
    const nlohmann::ordered_json invoiceBody = ApiResponse::parseWireJson(invoiceAnswer.body);
    const std::optional<Money> balance = invoiceBody.is_object() && invoiceBody.contains("balance")
                                             ? Money::fromJson(invoiceBody["balance"])
                                             : std::nullopt;
    if (invoiceAnswer.statusCode != 200 || !balance)
        co_return unverified(QStringLiteral("the invoice's balance could not be read."));
    co_return PaymentVerificationOutcome{
        VerificationStatus::confirmedAbsent, std::nullopt,
        QStringLiteral("Server confirmed: No payment was recorded. Invoice balance remains at ") +
            formatCurrency(*balance) + QStringLiteral(". It is safe to submit.")};
}
