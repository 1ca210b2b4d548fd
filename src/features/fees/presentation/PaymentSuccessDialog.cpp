/*
 * Builds the panel shown once a payment is confirmed: icon, title, text, a tinted box of details
 * and a row of buttons. All of it happens in the constructor, which reads the payment and the
 * student's name into labels and keeps neither, so later changes to them do not show here. The
 * print buttons do not print; they close the dialog and then emit a signal without arguments, so
 * the receiver has to know which payment is meant.
 */
#include "features/fees/presentation/PaymentSuccessDialog.h"

#include "core/utils/DisplayText.h"
#include "features/fees/presentation/FeeDialogParts.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PaymentSuccessDialog::PaymentSuccessDialog(QWidget* anchor, const FeePaymentModel& payment,
                                           const QString& studentName)
    : OverlayDialog(anchor, 480) {
    // The widgets appear from top to bottom in the order they are added to the panel's layout, so
    // moving a block here moves it on screen.
    setObjectName(QStringLiteral("paymentSuccessDialog"));
    panelLayout()->addWidget(dialogchrome::iconLabel(QStringLiteral("check_circle"),
                                                     ThemedColour::fixed(feesparts::kGreen), 56, panel()),
                             0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Payment Confirmed by Backend"), panel());
    title->setObjectName(QStringLiteral("paymentSuccessTitle"));
    title->setAlignment(Qt::AlignHCenter);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    panelLayout()->addWidget(title);
    auto* text =
        new QLabel(QStringLiteral("The financial transaction has been atomically posted to the general "
                                  "ledger and invoice balance updated."),
                   panel());
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    panelLayout()->addWidget(text);

    auto* box = new QFrame(panel());
    box->setObjectName(QStringLiteral("paymentSuccessBox"));
    // The selector is the object name set just above, and the two must stay equal. It also
    // confines the background and rounded corners to the box; a rule without a selector would be
    // inherited by the row widgets inside it.
    box->setStyleSheet(QStringLiteral("#paymentSuccessBox { background: %1; border-radius: 8px; }")
                           .arg(AppTheme::css(AppTheme::withAlpha(feesparts::kGreen, 25))));
    auto* rows = new QVBoxLayout(box);
    rows->addWidget(feesparts::profileRow(QStringLiteral("Payment #:"), payment.paymentNumber, box));
    rows->addWidget(feesparts::profileRow(QStringLiteral("Invoice #:"), payment.invoiceNumber, box));
    rows->addWidget(feesparts::profileRow(QStringLiteral("Student:"), studentName, box));
    rows->addWidget(feesparts::profileRow(QStringLiteral("Amount Paid:"), payment.formattedAmount(), box));
    rows->addWidget(feesparts::profileRow(QStringLiteral("Method:"), payment.paymentMethod.label(), box));
    // A payment without a reference gets no row at all, rather than a label with nothing beside
    // it.
    if (!payment.referenceNumber.isEmpty())
        rows->addWidget(feesparts::profileRow(QStringLiteral("Ref #:"), payment.referenceNumber, box));
    rows->addWidget(
        feesparts::profileRow(QStringLiteral("Status:"), display::statusWords(payment.status), box));
    panelLayout()->addWidget(box);

    auto* buttons = new QHBoxLayout;
    m_voucher = feedialogparts::actionButton(QStringLiteral("Print A4 Voucher"), QStringLiteral("outlined"),
                                             QStringLiteral("picture_as_pdf"),
                                             QStringLiteral("successVoucher"), panel());
    m_thermal =
        feedialogparts::actionButton(QStringLiteral("Print 80mm Thermal"), QStringLiteral("filled"),
                                     QStringLiteral("receipt"), QStringLiteral("successThermal"), panel());
    m_close = feedialogparts::actionButton(QStringLiteral("Close"), QStringLiteral("text"), {},
                                           QStringLiteral("successClose"), panel());
    buttons->addWidget(m_voucher);
    buttons->addWidget(m_thermal);
    // The stretch takes the spare width, which leaves the two prints at the left and Close at the
    // right.
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    panelLayout()->addLayout(buttons);
    // Closing comes before the signal, so whatever the receiver opens does not appear while this
    // dialog is still up. The thermal button keeps the same order.
    connect(m_voucher, &QPushButton::clicked, this, [this] {
        reject();
        emit voucherRequested();
    });
    connect(m_thermal, &QPushButton::clicked, this, [this] {
        reject();
        emit thermalRequested();
    });
    connect(m_close, &QPushButton::clicked, this, &OverlayDialog::reject);
}
