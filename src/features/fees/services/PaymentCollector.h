#pragma once

#include "core/network/WriteOutcome.h"
#include "features/fees/data/models/CreatePaymentRequest.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/PaymentIntentRegistry.h"

#include <QCoro/QCoroTask>
#include <optional>

class TransactionOutcomeVerifier;

// What became of one confirmed payment.
struct CollectionResult {
    enum class Kind {
        recorded,        // a new payment, `payment` as the server recorded it
        alreadyRecorded, // this intent's payment was on the server already: `payment`, nothing new
        refused,         // nothing recorded: `message` says why
        inDoubt,         // it may have been recorded: verify under `intent`
    };
    Kind kind = Kind::inDoubt;
    std::optional<FeePaymentModel> payment;
    QString message;
    PaymentIntent intent;
    // The server said yes but its answer was unusable: the lists are worth reading again.
    bool accepted = false;
};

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

    // The whole of one confirmation. A remembered intent of the same body (an earlier attempt whose
    // outcome was in doubt) is verified before anything is sent: found on the server, it is
    // already recorded and forgotten, so the next confirmation is a new payment; not found, it is
    // sent again under its key; not settled, it stays in doubt and nothing is sent. Never throws.
    QCoro::Task<CollectionResult> collect(QString tenantId, CreatePaymentRequest request);
    // One POST under the intent's key. Recorded or refused, the intent is forgotten; in doubt it is
    // kept for verification and a retry. Used again after verification found nothing recorded.
    // Never throws. Both leave only while `tenantId`, the school the payment was taken for, is signed
    // in.
    QCoro::Task<CollectionResult> resend(QString tenantId, CreatePaymentRequest request,
                                         PaymentIntent intent);

private:
    static QCoro::Task<PaymentIntent> intentWith(PaymentIntentRegistry& intents,
                                                 TransactionOutcomeVerifier& verifier, QString tenantId,
                                                 CreatePaymentRequest request);
    static QCoro::Task<CollectionResult> collectWith(FeeRemoteRepository& fees,
                                                     PaymentIntentRegistry& intents,
                                                     TransactionOutcomeVerifier& verifier, QString tenantId,
                                                     CreatePaymentRequest request);
    // `afterDoubt`: an earlier attempt of the intent is not settled, so an attempt that never left
    // leaves the payment in doubt.
    static QCoro::Task<CollectionResult> resendWith(FeeRemoteRepository& fees, PaymentIntentRegistry& intents,
                                                    QString tenantId, CreatePaymentRequest request,
                                                    PaymentIntent intent, bool afterDoubt);

    FeeRemoteRepository& m_fees;
    PaymentIntentRegistry& m_intents;
    TransactionOutcomeVerifier& m_verifier;
};
