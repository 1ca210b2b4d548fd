#pragma once

#include "features/fees/presentation/CollectionOutcome.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <memory>

class PaymentIntentRegistry;
class ProgressRing;
class QLabel;
class QPushButton;

// A payment whose fate the client cannot know. Nothing is resent: the cashier asks the server, as
// often as needed, whether the payment landed. No verdict closes the dialog or collects again.
class UncertainOutcomeDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UncertainOutcomeDialog)

public:
    static constexpr int kWidth = 480;

    // Asks through the registered TransactionOutcomeVerifier, or one of its own.
    UncertainOutcomeDialog(QWidget* anchor, UncertainPayment payment);

    // The registered verifier; else one made into `own` over the registered client.
    static TransactionOutcomeVerifier& verifier(std::unique_ptr<TransactionOutcomeVerifier>& own);

    QLabel* messageLabel() const { return m_message; }
    // The last verdict's message; hidden until a check has finished.
    QLabel* verdictLabel() const { return m_verdict; }
    QPushButton* verifyButton() const { return m_verify; }
    QPushButton* closeButton() const { return m_close; }
    bool isVerifying() const { return m_verifying; }
    const std::optional<PaymentVerificationOutcome>& lastOutcome() const { return m_outcome; }

signals:
    // The server holds the payment: the lists are read again.
    void confirmed();

private:
    QCoro::Task<> verify();
    void setVerifying(bool verifying);

    UncertainPayment m_payment;
    std::unique_ptr<TransactionOutcomeVerifier> m_ownVerifier;
    TransactionOutcomeVerifier& m_verifier;
    PaymentIntentRegistry& m_intents;
    std::optional<PaymentVerificationOutcome> m_outcome;
    bool m_verifying = false;
    QLabel* m_message = nullptr;
    QLabel* m_verdict = nullptr;
    QPushButton* m_verify = nullptr;
    QPushButton* m_close = nullptr;
    ProgressRing* m_ring = nullptr;
};
