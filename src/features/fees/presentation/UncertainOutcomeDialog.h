#pragma once

#include "features/fees/presentation/CollectionOutcome.h"
#include "features/fees/services/PaymentCollector.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "ui/widgets/BusyButton.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <memory>

class PaymentIntentRegistry;
class QLabel;
class QPushButton;

// A payment whose fate the client cannot know, named by its invoice, student and amount. Nothing is
// resent on its own: the cashier asks the server, as often as needed, whether the payment landed. Only when
// the server confirmed that nothing was recorded may the cashier submit it again, under the same key.
class UncertainOutcomeDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UncertainOutcomeDialog)

public:
    static constexpr int kWidth = 480;

    // Asks through the registered TransactionOutcomeVerifier, or one of its own; submits again
    // through `fees`.
    UncertainOutcomeDialog(QWidget* anchor, UncertainPayment payment, FeeRemoteRepository& fees);

    // The registered verifier; else one made into `own` over the registered client.
    static TransactionOutcomeVerifier& verifier(std::unique_ptr<TransactionOutcomeVerifier>& own);

    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    // The last verdict's message; hidden until a check has finished.
    QLabel* verdictLabel() const { return m_verdict; }
    BusyButton* verifyButton() const { return m_verify; }
    QPushButton* closeButton() const { return m_close; }
    // Shown once the server confirmed that nothing was recorded.
    QPushButton* submitAgainButton() const { return m_submitAgain; }
    const UncertainPayment& payment() const { return m_payment; }
    bool isVerifying() const { return m_verifying; }
    const std::optional<PaymentVerificationOutcome>& lastOutcome() const { return m_outcome; }

signals:
    // The server holds the payment: the lists are read again.
    void confirmed();
    // The payment submitted again was recorded; the dialog has closed.
    void recorded(const FeePaymentModel& payment, const CollectionReceipt& receipt);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> verify();
    QCoro::Task<> submitAgain();
    void setVerifying(bool verifying, const QString& busyText = {});
    // Title, sign and texts as the server's answer leaves the payment: recorded, not recorded, or
    // still unknown.
    void showSettled(VerificationStatus status);

    UncertainPayment m_payment;
    std::unique_ptr<TransactionOutcomeVerifier> m_ownVerifier;
    TransactionOutcomeVerifier& m_verifier;
    PaymentIntentRegistry& m_intents;
    PaymentCollector m_collector;
    std::optional<PaymentVerificationOutcome> m_outcome;
    bool m_verifying = false;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_safeguard = nullptr;
    QLabel* m_verdict = nullptr;
    BusyButton* m_verify = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_submitAgain = nullptr;
};
