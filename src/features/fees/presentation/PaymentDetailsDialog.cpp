/*
 * Shows one payment as a scrolled list of rows with a set of action buttons beneath. Everything is
 * built in the constructor from m_payment and isn't refreshed afterwards. The buttons carry out
 * nothing themselves: each print button closes the dialog and then emits its own request signal,
 * while the void button, offered only for a completed payment, emits its request and leaves the
 * dialog open.
 */
#include "features/fees/presentation/PaymentDetailsDialog.h"

#include "core/utils/DisplayText.h"
#include "features/fees/presentation/FeeDialogParts.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/FittingScrollArea.h"
#include "ui/widgets/FlowLayout.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The body reads m_payment throughout, since the parameter has been moved from by the time it
// runs.
PaymentDetailsDialog::PaymentDetailsDialog(QWidget* anchor, FeePaymentModel payment)
    : OverlayDialog(anchor, kContentWidth + 48)
    , m_payment(std::move(payment)) {
    setObjectName(QStringLiteral("paymentDetailsDialog"));
    panelLayout()->addWidget(buildHeader(QStringLiteral("receipt"), ThemedColour::fixed(feesparts::kAccent),
                                         display::recordId(u"Payment #", m_payment.paymentNumber), {},
                                         false));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds the row and notes its label, so m_rowLabels lists the rows in the order shown. Optional
    // rows appear in it only when built: seven labels for a payment without reference and notes,
    // nine with both.
    const auto addRow = [this, column, content](const QString& label, const QString& value) {
        column->addWidget(feesparts::profileRow(label, value, content));
        m_rowLabels.append(label);
    };
    addRow(QStringLiteral("Payment #"), m_payment.paymentNumber);
    addRow(QStringLiteral("Invoice #"), m_payment.invoiceNumber);
    addRow(QStringLiteral("Student"), m_payment.studentName);
    addRow(QStringLiteral("Amount Paid"), m_payment.formattedAmount());
    addRow(QStringLiteral("Date"), feesparts::dateText(m_payment.paymentDate));
    addRow(QStringLiteral("Payment Method"), m_payment.paymentMethod.label());
    // An empty reference or note gets no row at all, rather than a label with nothing beside it.
    if (!m_payment.referenceNumber.isEmpty())
        addRow(QStringLiteral("Reference #"), m_payment.referenceNumber);
    addRow(QStringLiteral("Audit Status"), display::statusWords(m_payment.status));
    if (!m_payment.notes.isEmpty())
        addRow(QStringLiteral("Notes"), m_payment.notes);
    panelLayout()->addWidget(fittingScrollArea(content, panel()), 1);

    auto* actions = new QWidget(panel());
    auto* flow = new FlowLayout(actions, 8, Qt::AlignRight);
    m_receipt =
        feedialogparts::actionButton(QStringLiteral("Vector Receipt (A4)"), QStringLiteral("outlined"),
                                     QStringLiteral("print"), QStringLiteral("reprintReceipt"), actions);
    m_voucher = feedialogparts::actionButton(QStringLiteral("A4 Voucher"), QStringLiteral("outlined"),
                                             QStringLiteral("picture_as_pdf"), QStringLiteral("printVoucher"),
                                             actions);
    m_thermal =
        feedialogparts::actionButton(QStringLiteral("Print 80mm Receipt"), QStringLiteral("filled"),
                                     QStringLiteral("receipt"), QStringLiteral("printThermal"), actions);
    flow->addWidget(m_receipt);
    flow->addWidget(m_voucher);
    flow->addWidget(m_thermal);
    // The comparison is exact and case-sensitive. For any other status no void button is created,
    // and the Close button follows the print buttons directly.
    if (m_payment.status == QLatin1String("COMPLETED")) {
        m_void = feedialogparts::actionButton(QStringLiteral("Void Payment"), QStringLiteral("text"), {},
                                              QStringLiteral("voidPayment"), actions);
        m_void->setIcon(AppIcons::icon(QStringLiteral("cancel"), &ThemeColors::error));
        themedstyle::set(m_void, [](const ThemeColors& theme) {
            return QStringLiteral("color: %1;").arg(AppTheme::css(theme.error));
        });
        flow->addWidget(m_void);
        // Connected straight to the signal, without closeThen, so the details are still open while
        // the request is handled; whoever handles it decides when to close them.
        connect(m_void, &QPushButton::clicked, this, &PaymentDetailsDialog::voidRequested);
    }
    m_close = feedialogparts::actionButton(QStringLiteral("Close"), QStringLiteral("text"), {},
                                           QStringLiteral("closeDetails"), actions);
    flow->addWidget(m_close);
    panelLayout()->addWidget(actions);

    // Makes a click handler for a given request signal. The signal pointer is captured by value
    // because the handler outlives this call. As the emit follows reject(), the dialog object must
    // survive its own closing until the handler returns.
    const auto closeThen = [this](void (PaymentDetailsDialog::*request)()) {
        return [this, request] {
            reject();
            emit(this->*request)();
        };
    };
    connect(m_receipt, &QPushButton::clicked, this, closeThen(&PaymentDetailsDialog::receiptRequested));
    connect(m_voucher, &QPushButton::clicked, this, closeThen(&PaymentDetailsDialog::voucherRequested));
    connect(m_thermal, &QPushButton::clicked, this,
            closeThen(&PaymentDetailsDialog::thermalReceiptRequested));
    // Close emits none of the request signals; it takes the same reject() path that the print
    // buttons use first.
    connect(m_close, &QPushButton::clicked, this, &OverlayDialog::reject);
}
