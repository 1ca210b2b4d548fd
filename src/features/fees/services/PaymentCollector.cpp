/*
 * Sends a fee payment under a stored key, so that confirming the same payment again can be told
 * from making a new one. collect first looks for a stored intent: a known one is verified before
 * anything is sent, and a new one is stored before its first request. Whatever is sent goes
 * through resendWith, which sorts the answer into recorded, already recorded, refused or in doubt.
 * The key is dropped once the payment's fate is settled and kept while it is in doubt or the
 * request was not sent.
 */
#include "features/fees/services/PaymentCollector.h"

#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPaymentCollector, "app.fees.collect")

namespace {

// Catches standard exceptions, so a failed clean-up cannot turn a recorded payment into an error.
QCoro::Task<> forget(PaymentIntentRegistry& intents, QString key) {
    // A key left behind expires on its own; the payment's fate does not depend on it.
    try {
        QCoro::Task<> drop = intents.drop(std::move(key));
        co_await std::move(drop);
    } catch (const std::exception& error) {
        qCWarning(lcPaymentCollector) << "A settled payment's intent stays stored:" << error.what();
    }
}

QString alreadyRecorded(const FeePaymentModel& payment) {
    return QStringLiteral("Already recorded as ") + payment.paymentNumber +
           QStringLiteral(". Confirm again to record a new payment.");
}

// A counter opened without a school (nobody signed in) sends under the session's.
std::optional<QString> schoolOf(QString tenantId) {
    if (tenantId.isEmpty())
        return std::nullopt;
    return tenantId;
}

} // namespace

PaymentCollector::PaymentCollector(FeeRemoteRepository& fees, PaymentIntentRegistry& intents,
                                   TransactionOutcomeVerifier& verifier)
    : m_fees(fees)
    , m_intents(intents)
    , m_verifier(verifier) {}

// Stores or finds the intent without sending anything. A later collect of the same payment then
// finds it and verifies before it sends.
QCoro::Task<PaymentIntent> PaymentCollector::intentFor(QString tenantId, CreatePaymentRequest request) {
    return intentWith(m_intents, m_verifier, std::move(tenantId), std::move(request));
}

// The operations work on the process-wide services only: the collector may go away while they wait.
QCoro::Task<PaymentIntent> PaymentCollector::intentWith(PaymentIntentRegistry& intents,
                                                        TransactionOutcomeVerifier& verifier,
                                                        QString tenantId, CreatePaymentRequest request) {
    QCoro::Task<std::optional<PaymentIntent>> lookup = intents.find(tenantId, request);
    const std::optional<PaymentIntent> known = co_await std::move(lookup);
    // A known intent keeps the baseline taken before its first attempt; one read now could already
    // contain the payment that attempt made.
    if (known)
        co_return *known;
    // The baseline has to be read before the payment is sent. An empty optional does not stop the
    // intent from being created; it is stored as it is.
    QCoro::Task<std::optional<QStringList>> read = verifier.readBaseline(request.invoiceId);
    std::optional<QStringList> baseline = co_await std::move(read);
    QCoro::Task<PaymentIntent> create =
        intents.create(std::move(tenantId), std::move(request), std::move(baseline));
    co_return co_await std::move(create);
}

QCoro::Task<CollectionResult> PaymentCollector::collect(QString tenantId, CreatePaymentRequest request) {
    return collectWith(m_fees, m_intents, m_verifier, std::move(tenantId), std::move(request));
}

QCoro::Task<CollectionResult> PaymentCollector::collectWith(FeeRemoteRepository& fees,
                                                            PaymentIntentRegistry& intents,
                                                            TransactionOutcomeVerifier& verifier,
                                                            QString tenantId, CreatePaymentRequest request) {
    CollectionResult result;
    std::optional<PaymentIntent> known;
    try {
        QCoro::Task<std::optional<PaymentIntent>> lookup = intents.find(tenantId, request);
        known = co_await std::move(lookup);
    } catch (const std::exception& error) {
        // Only logged, because the branch for an unknown intent searches the store again through
        // intentWith. If that fails as well, the payment is refused and nothing is sent.
        qCWarning(lcPaymentCollector) << "Stored payment intents unreadable:" << error.what();
    }
    if (known) {
        result.intent = *known;
        // Three ways on from here: a confirmed success ends as already recorded, an unknown
        // outcome ends in doubt with the key kept, and any other status goes on to send again
        // under the same key.
        QCoro::Task<PaymentVerificationOutcome> check = verifier.verifyPaymentOutcome(
            request.invoiceId, request.referenceNumber, request.amount, known->baseline);
        const PaymentVerificationOutcome outcome = co_await std::move(check);
        if (outcome.status == VerificationStatus::confirmedSuccess) {
            // With the key gone, confirming the same payment again finds no intent and makes a new
            // one, which is what the message tells the cashier.
            QCoro::Task<> drop = forget(intents, known->key);
            co_await std::move(drop);
            result.kind = CollectionResult::Kind::alreadyRecorded;
            result.payment = outcome.payment;
            result.message = alreadyRecorded(*outcome.payment);
            co_return result;
        }
        if (outcome.status == VerificationStatus::stillUnknown) {
            result.kind = CollectionResult::Kind::inDoubt;
            result.message =
                QStringLiteral("An earlier attempt of this payment is not settled. ") + outcome.message;
            co_return result;
        }
    } else {
        try {
            // The school and the request are copied here, since both are still needed for the
            // sending below.
            QCoro::Task<PaymentIntent> prepare = intentWith(intents, verifier, tenantId, request);
            result.intent = co_await std::move(prepare);
        } catch (const std::exception& error) {
            // Without a stored key nothing may be sent.
            result.kind = CollectionResult::Kind::refused;
            result.message = QStringLiteral("The payment was not sent: its key could not be stored (") +
                             failureMessage(error) + u')';
            co_return result;
        }
    }
    // `false` because no earlier attempt is open at this point: either there was none, or the
    // verification has just ruled on it. A request that never left can then be reported as
    // refused.
    QCoro::Task<CollectionResult> send =
        resendWith(fees, intents, std::move(tenantId), std::move(request), result.intent, false);
    co_return co_await std::move(send);
}

QCoro::Task<CollectionResult> PaymentCollector::resend(QString tenantId, CreatePaymentRequest request,
                                                       PaymentIntent intent) {
    // `true` because the caller sends again without a verification, so an earlier attempt may
    // still have been recorded.
    return resendWith(m_fees, m_intents, std::move(tenantId), std::move(request), std::move(intent), true);
}

QCoro::Task<CollectionResult> PaymentCollector::resendWith(FeeRemoteRepository& fees,
                                                           PaymentIntentRegistry& intents, QString tenantId,
                                                           CreatePaymentRequest request, PaymentIntent intent,
                                                           bool afterDoubt) {
    CollectionResult result;
    result.intent = intent;
    // The handlers only note the failure, and one judgement below serves them all. C++ also
    // forbids co_await inside a handler, so the key has to be dropped after them.
    std::exception_ptr failure;
    try {
        QCoro::Task<RecordedPayment> post =
            fees.recordPayment(std::move(request), intent.key, schoolOf(std::move(tenantId)));
        const RecordedPayment recorded = co_await std::move(post);
        result.payment = recorded.payment;
        // A replayed answer carries the payment an earlier request made, so it is reported as
        // already recorded.
        result.kind =
            recorded.replayed ? CollectionResult::Kind::alreadyRecorded : CollectionResult::Kind::recorded;
        if (recorded.replayed)
            result.message = alreadyRecorded(recorded.payment);
    } catch (const UnusableWriteAnswer&) {
        result.accepted = true;
        failure = std::current_exception();
    } catch (const DioException& error) {
        // Any 2xx status counts as accepted although the call failed: 201 sets it, 409 does not.
        // The flag does not choose the kind, which follows from the write failure below.
        result.accepted = error.statusCode() >= 200 && error.statusCode() < 300;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const WriteFailure written = writeFailureOf(failure);
        result.message = written.failure.message;
        const bool notSent = written.result == WriteResult::notSent;
        // A refusal by the server is final. A request that was not sent is refused on a first
        // attempt, but stays in doubt after an open one, because not sending now says nothing
        // about the earlier request. Everything else is in doubt.
        result.kind = written.result == WriteResult::refused || (notSent && !afterDoubt)
                          ? CollectionResult::Kind::refused
                          : CollectionResult::Kind::inDoubt;
        if (notSent && afterDoubt)
            result.message += QStringLiteral(" The earlier attempt is still not confirmed.");
        // In doubt, or not sent, the key stays for verification and a retry of the same body.
        if (result.kind == CollectionResult::Kind::inDoubt || notSent)
            co_return result;
    }
    // Reached by a recorded, a replayed and a server-refused payment. None of them needs its key
    // again, so the next attempt starts with a new one.
    QCoro::Task<> drop = forget(intents, intent.key);
    co_await std::move(drop);
    co_return result;
}
