#pragma once

#include "core/utils/Money.h"
#include "features/fees/data/models/FeePaymentModel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

enum class VerificationStatus { confirmedSuccess, confirmedAbsent, stillUnknown };

struct PaymentVerificationOutcome {
    VerificationStatus status = VerificationStatus::stillUnknown;
    std::optional<FeePaymentModel> payment; // only with confirmedSuccess
    QString message;                        // for the cashier
};

// Asks the server whether a payment whose answer never arrived was recorded. A payment counts as
// ours only when it is completed, of exactly the amount sent, and either carries the reference
// sent or was not among the invoice's payments just before the first attempt (the baseline): an
// older payment of the same amount must never pass for this one. Keeps no state of its own.
class TransactionOutcomeVerifier final {
public:
    explicit TransactionOutcomeVerifier(DioClient& client);
    TransactionOutcomeVerifier(const TransactionOutcomeVerifier&) = delete;
    TransactionOutcomeVerifier& operator=(const TransactionOutcomeVerifier&) = delete;

    // The ids of the invoice's payments now; none when they cannot be read. Never fails.
    QCoro::Task<std::optional<QStringList>> readBaseline(QString invoiceId);

    // `baseline`: what readBaseline gave before the first attempt; none when it was unknown.
    // Never fails: every error is a stillUnknown outcome.
    QCoro::Task<PaymentVerificationOutcome> verifyPaymentOutcome(QString invoiceId, QString referenceNumber,
                                                                 Money amount,
                                                                 std::optional<QStringList> baseline);

private:
    QCoro::Task<PaymentVerificationOutcome> verify(QString invoiceId, QString referenceNumber, Money amount,
                                                   std::optional<QStringList> baseline);

    DioClient& m_client;
};
