#pragma once

#include "features/fees/data/models/CreatePaymentRequest.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/services/PaymentIntentRegistry.h"

#include <QCoro/QCoroTask>

class FeeRemoteRepository;
class TransactionOutcomeVerifier;

// Sends one confirmed payment, online only and exactly once: the same body always goes with the
// key of its intent, and nothing is ever resent on its own or queued for later. Holds references to
// process-wide services only, and its operations may outlive it.
class PaymentCollector final {
public:
    PaymentCollector(FeeRemoteRepository& fees, PaymentIntentRegistry& intents,
                     TransactionOutcomeVerifier& verifier);

    // The remembered intent of this body; else a new one, made after the invoice's payments have
    // been read as its baseline and stored before it is returned.
    QCoro::Task<PaymentIntent> intentFor(QString tenantId, CreatePaymentRequest request);
    // One POST under the intent's key; a readable answer drops the intent. Failures reach the
    // caller unchanged (an unreadable success as UnreadablePaymentAnswer, the intent kept).
    QCoro::Task<FeePaymentModel> send(CreatePaymentRequest request, PaymentIntent intent);

private:
    FeeRemoteRepository& m_fees;
    PaymentIntentRegistry& m_intents;
    TransactionOutcomeVerifier& m_verifier;
};
