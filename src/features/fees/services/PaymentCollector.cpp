#include "features/fees/services/PaymentCollector.h"

#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPaymentCollector, "app.fees.collect")

PaymentCollector::PaymentCollector(FeeRemoteRepository& fees, PaymentIntentRegistry& intents,
                                   TransactionOutcomeVerifier& verifier)
    : m_fees(fees)
    , m_intents(intents)
    , m_verifier(verifier) {}

QCoro::Task<PaymentIntent> PaymentCollector::intentFor(QString tenantId, CreatePaymentRequest request) {
    // The services live as long as the process; this collector may not outlive the wait.
    PaymentIntentRegistry& intents = m_intents;
    TransactionOutcomeVerifier& verifier = m_verifier;
    QCoro::Task<std::optional<PaymentIntent>> lookup = intents.find(tenantId, request);
    const std::optional<PaymentIntent> known = co_await std::move(lookup);
    if (known)
        co_return *known;
    QCoro::Task<std::optional<QStringList>> read = verifier.readBaseline(request.invoiceId);
    std::optional<QStringList> baseline = co_await std::move(read);
    QCoro::Task<PaymentIntent> create =
        intents.create(std::move(tenantId), std::move(request), std::move(baseline));
    co_return co_await std::move(create);
}

QCoro::Task<FeePaymentModel> PaymentCollector::send(CreatePaymentRequest request, PaymentIntent intent) {
    PaymentIntentRegistry& intents = m_intents;
    QCoro::Task<FeePaymentModel> post = m_fees.recordPayment(std::move(request), intent.key);
    FeePaymentModel payment = co_await std::move(post);
    // The payment is recorded whatever the store says; a key left behind expires on its own.
    try {
        QCoro::Task<> drop = intents.drop(intent.key);
        co_await std::move(drop);
    } catch (const std::exception& error) {
        qCWarning(lcPaymentCollector) << "A recorded payment's intent stays stored:" << error.what();
    }
    co_return payment;
}
