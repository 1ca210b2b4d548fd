/*
 * Guides the cashier through a payment whose outcome is unknown. The verify button starts verify,
 * which asks the server and shows its verdict; an absent payment with a stored key then reveals
 * Submit Again, which starts submitAgain and resends through the collector. Both coroutines share
 * m_verifying, so one does not start while the other runs, and both pass their result to
 * showSettled for the title, icon and texts. Closing is allowed during a check but not during a
 * resend, and after each wait the code makes sure the dialog still exists before touching it.
 */
#include "features/fees/presentation/UncertainOutcomeDialog.h"

#include "core/di/ServiceLocator.h"
#include "core/network/DioClient.h"
#include "core/network/WriteInFlight.h"
#include "features/fees/presentation/FeeDialogParts.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/BusyButton.h"
#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcUncertainPayment, "app.fees.verify")

namespace {
const QColor kWarning(0xEF, 0x6C, 0x00);
const QString kVerifyText = QStringLiteral("Verify Status with Server");
const QString kVerifyingText = QStringLiteral("Verifying with Server...");
const QString kRetryText = QStringLiteral("Retry Verification");
const QString kRecordingText = QStringLiteral("Recording Transaction...");
const QColor kUncertainAmber(0xFF, 0xB3, 0x00);
const QString kUncertainTitle = QStringLiteral("Transaction Outcome Uncertain");
} // namespace

TransactionOutcomeVerifier&
UncertainOutcomeDialog::verifier(std::unique_ptr<TransactionOutcomeVerifier>& own) {
    // A registered verifier wins and leaves `own` empty. Otherwise one is made on the first call,
    // and later calls with the same `own` return that one.
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<TransactionOutcomeVerifier>())
        return locator.get<TransactionOutcomeVerifier>();
    if (!own)
        own = std::make_unique<TransactionOutcomeVerifier>(sl<DioClient>());
    return *own;
}

// The initialisers depend on the order in which the members are declared: m_ownVerifier has to
// exist before verifier() may fill it, and m_collector is given m_intents and m_verifier, which
// must be bound by then.
UncertainOutcomeDialog::UncertainOutcomeDialog(QWidget* anchor, UncertainPayment payment,
                                               FeeRemoteRepository& fees)
    : OverlayDialog(anchor, kWidth)
    , m_payment(std::move(payment))
    , m_verifier(verifier(m_ownVerifier))
    , m_intents(sl<PaymentIntentRegistry>())
    , m_collector(fees, m_intents, m_verifier) {
    setObjectName(QStringLiteral("uncertainOutcomeDialog"));
    // A stray click beside the panel must not dismiss an unsettled payment; the cashier closes it
    // deliberately.
    setDismissOnOutsideClick(false);
    m_icon = dialogchrome::iconLabel(QStringLiteral("warning"), ThemedColour::fixed(kWarning), 48, panel());
    panelLayout()->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = new QLabel(kUncertainTitle, panel());
    m_title->setObjectName(QStringLiteral("uncertainTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    panelLayout()->addWidget(m_title);
    // Which payment this is about: the cashier may have sent others since.
    auto* about = new QWidget(panel());
    about->setObjectName(QStringLiteral("uncertainPayment"));
    auto* aboutRows = new QVBoxLayout(about);
    aboutRows->setContentsMargins(0, 0, 0, 0);
    aboutRows->setSpacing(0);
    aboutRows->addWidget(
        feesparts::profileRow(QStringLiteral("Invoice:"), m_payment.invoice.invoiceNumber, about));
    aboutRows->addWidget(
        feesparts::profileRow(QStringLiteral("Student:"), m_payment.receipt.studentName, about));
    aboutRows->addWidget(
        feesparts::profileRow(QStringLiteral("Amount:"), formatCurrency(m_payment.request.amount), about));
    panelLayout()->addWidget(about);
    m_message = new QLabel(m_payment.message, panel());
    m_message->setObjectName(QStringLiteral("uncertainMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("font-size: 13px;"));
    panelLayout()->addWidget(m_message);

    auto* safeguard = new QFrame(panel());
    // Kept as a member because showSettled hides the whole box once the outcome is known.
    m_safeguard = safeguard;
    safeguard->setObjectName(QStringLiteral("uncertainSafeguard"));
    safeguard->setStyleSheet(QStringLiteral("#uncertainSafeguard { background: %1; border-radius: 8px; }")
                                 .arg(AppTheme::css(AppTheme::withAlpha(kUncertainAmber, 40))));
    auto* safeguardRow = new QHBoxLayout(safeguard);
    safeguardRow->addWidget(
        dialogchrome::iconLabel(QStringLiteral("shield"), ThemedColour::fixed(kWarning), 20, safeguard), 0,
        Qt::AlignTop);
    auto* safeguardText = new QLabel(
        QStringLiteral("Phase 13 Safeguard: Automatic replay is disabled to protect against duplicate "
                       "charges. Please verify payment status with the server before attempting to "
                       "submit again."),
        safeguard);
    safeguardText->setWordWrap(true);
    safeguardRow->addWidget(safeguardText, 1);
    panelLayout()->addWidget(safeguard);

    m_verdict = new QLabel(panel());
    m_verdict->setObjectName(QStringLiteral("uncertainVerdict"));
    m_verdict->setWordWrap(true);
    m_verdict->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Without a verdict there is nothing to read, so the label takes no room until a check or a
    // resend has finished.
    m_verdict->hide();
    panelLayout()->addWidget(m_verdict);

    // Close keeps its place at the left whatever the actions at the right say or which are shown; the
    // row is as wide as all three at their longest from the start.
    auto* buttons = new QHBoxLayout;
    m_close = feedialogparts::actionButton(QStringLiteral("Close"), QStringLiteral("text"), {},
                                           QStringLiteral("uncertainClose"), panel());
    m_verify = new BusyButton(kVerifyText, QStringLiteral("verified"), 14, panel());
    m_verify->setObjectName(QStringLiteral("uncertainVerify"));
    m_verify->reserveTexts({kVerifyingText, kRetryText, kRecordingText});
    m_submitAgain = feedialogparts::actionButton(QStringLiteral("Submit Again"), QStringLiteral("filled"),
                                                 QStringLiteral("replay"),
                                                 QStringLiteral("uncertainSubmitAgain"), panel());
    // A hidden widget normally gives up its place in a layout. Retaining its size keeps the row
    // from shifting when Submit Again appears or disappears.
    QSizePolicy keepsRoom = m_submitAgain->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_submitAgain->setSizePolicy(keepsRoom);
    m_submitAgain->hide();
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    buttons->addWidget(m_submitAgain);
    buttons->addWidget(m_verify);
    panelLayout()->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &OverlayDialog::reject);
    // The flag is tested here and not inside verify, so a direct call to verify or submitAgain has
    // to make sure that nothing is running.
    connect(m_verify, &QPushButton::clicked, this, [this] {
        if (!m_verifying)
            verify();
    });
    connect(m_submitAgain, &QPushButton::clicked, this, [this] {
        if (!m_verifying)
            submitAgain();
    });
}

// Asks the server once and shows the answer. The work after the wait comes in two parts: dropping
// the stored intent, which happens even if the dialog has closed meanwhile, and updating the
// widgets, which needs the dialog.
QCoro::Task<> UncertainOutcomeDialog::verify() {
    const QPointer<UncertainOutcomeDialog> self(this);
    // The dialog may close while the server is asked; what comes after needs none of its members.
    PaymentIntentRegistry& intents = m_intents;
    // A copy, since m_payment goes away with the dialog while the key is still needed after the
    // wait.
    const QString intentKey = m_payment.intent.key;
    // The verdict settles a payment of this school: the school stays until it is shown.
    const WriteInFlight checking(QStringLiteral("the check of ") +
                                     paymentWriteName(m_payment.request, m_payment.receipt.studentName),
                                 this);
    setVerifying(true, kVerifyingText);
    const CreatePaymentRequest& sent = m_payment.request;
    // The server is asked about the invoice, reference and amount that were sent, together with
    // the intent's baseline; the key itself is not part of the question.
    QCoro::Task<PaymentVerificationOutcome> check = m_verifier.verifyPaymentOutcome(
        sent.invoiceId, sent.referenceNumber, sent.amount, m_payment.intent.baseline);
    const PaymentVerificationOutcome outcome = co_await std::move(check);
    // An empty key means there is no stored intent to drop. For an absent or unknown payment the
    // intent stays, because a resend has to go out under the same key.
    if (outcome.status == VerificationStatus::confirmedSuccess && !intentKey.isEmpty()) {
        // Shown recorded: the same body again is a new payment.
        try {
            QCoro::Task<> drop = intents.drop(intentKey);
            co_await std::move(drop);
        } catch (const std::exception& error) {
            // A failed drop is logged and no more: the payment is recorded all the same, and the
            // cashier must still see that verdict.
            qCWarning(lcUncertainPayment) << "A verified payment's intent stays stored:" << error.what();
        }
    }
    // Checked after the last wait, as the dialog may have closed during the check or the drop.
    // Below this line members are used freely.
    if (!self)
        co_return;
    // Has to come before the retry text is set, because ending the busy state puts the button's
    // first text back.
    setVerifying(false);
    m_outcome = outcome;
    m_verdict->setText(outcome.message);
    m_verdict->show();
    showSettled(outcome.status);
    // Both conditions matter: a confirmed absence rules out a double charge, and the key lets the
    // resend go out as the same payment. A later check with another verdict hides the button
    // again.
    m_submitAgain->setVisible(outcome.status == VerificationStatus::confirmedAbsent && !intentKey.isEmpty());
    if (outcome.status == VerificationStatus::stillUnknown)
        m_verify->setText(kRetryText);
    if (outcome.status == VerificationStatus::confirmedSuccess)
        emit confirmed();
}

// Resends the same request under the same intent and sorts the result into four cases. Recorded
// closes the dialog; already recorded, refused and in doubt leave it open with a message.
QCoro::Task<> UncertainOutcomeDialog::submitAgain() {
    const QPointer<UncertainOutcomeDialog> self(this);
    const WriteInFlight sending(paymentWriteName(m_payment.request, m_payment.receipt.studentName), this);
    setVerifying(true, kRecordingText);
    // From here until the answer nothing closes the dialog.
    m_close->setEnabled(false);
    // It stays hidden after a refusal or a doubtful answer too; a new check must confirm the
    // absence before another resend is offered.
    m_submitAgain->hide();
    QCoro::Task<CollectionResult> send =
        m_collector.resend(m_payment.tenantId, m_payment.request, m_payment.intent);
    const CollectionResult result = co_await std::move(send);
    if (!self)
        co_return;
    setVerifying(false);
    m_close->setEnabled(true);
    // The stored verdict described the server before the resend and no longer holds. It is filled
    // again below if the payment turns out to be recorded already.
    m_outcome.reset();
    // Refused, nothing was recorded; in doubt, the outcome is unknown again.
    showSettled(result.kind == CollectionResult::Kind::alreadyRecorded ? VerificationStatus::confirmedSuccess
                : result.kind == CollectionResult::Kind::refused       ? VerificationStatus::confirmedAbsent
                                                                       : VerificationStatus::stillUnknown);
    // The dialog closes first, so those who hear the signal can open the next one. It carries the
    // receipt details kept since the first attempt, along with the payment from the server's
    // answer.
    if (result.kind == CollectionResult::Kind::recorded) {
        accept();
        emit recorded(*result.payment, m_payment.receipt);
        co_return;
    }
    m_verdict->setText(result.message);
    m_verdict->show();
    if (result.kind == CollectionResult::Kind::alreadyRecorded) {
        // Stored in the same form as a successful check, so lastOutcome reads alike whichever way
        // the payment was found.
        m_outcome =
            PaymentVerificationOutcome{VerificationStatus::confirmedSuccess, result.payment, result.message};
        emit confirmed();
    }
}

// Reduces the status to two flags. With confirmedAbsent, recorded is false and settled is true,
// which gives "Payment Not Recorded", the accent colour and the info icon. Any status other than
// the two confirmed ones falls through to the uncertain title and the warning icon, so an
// unexpected value is not shown as settled.
void UncertainOutcomeDialog::showSettled(VerificationStatus status) {
    const bool recorded = status == VerificationStatus::confirmedSuccess;
    const bool settled = recorded || status == VerificationStatus::confirmedAbsent;
    m_title->setText(recorded  ? QStringLiteral("Payment Recorded on Server")
                     : settled ? QStringLiteral("Payment Not Recorded")
                               : kUncertainTitle);
    const QColor tone = recorded ? feesparts::kGreen : settled ? feesparts::kAccent : kWarning;
    const QString icon = recorded  ? QStringLiteral("check_circle")
                         : settled ? QStringLiteral("info")
                                   : QStringLiteral("warning");
    // Drawn for the screen's pixel ratio at this moment, so the replaced icon stays sharp on a
    // scaled display.
    m_icon->setPixmap(AppIcons::pixmap(icon, tone, 48, AppIcons::Style::Filled, devicePixelRatioF()));
    // The failure and the call to verify first are answered once the server has settled it.
    m_message->setVisible(!settled);
    m_safeguard->setVisible(!settled);
}

// Switches both action buttons together with the flag their click handlers test. Ending the busy
// state also resets the verify button's text, so a caller wanting another text sets it afterwards.
void UncertainOutcomeDialog::setVerifying(bool verifying, const QString& busyText) {
    m_verifying = verifying;
    m_submitAgain->setEnabled(!verifying);
    m_verify->setBusy(verifying, busyText);
    if (!verifying)
        m_verify->setText(kVerifyText);
}

// Tests the Close button rather than m_verifying, because that flag is also set during a check,
// when Escape may still reach the base class. Accepting the event keeps it from travelling on to a
// parent widget.
void UncertainOutcomeDialog::keyPressEvent(QKeyEvent* event) {
    // While a payment is submitted again, nothing closes the dialog.
    if (!m_close->isEnabled() && event->key() == Qt::Key_Escape)
        return event->accept();
    OverlayDialog::keyPressEvent(event);
}
