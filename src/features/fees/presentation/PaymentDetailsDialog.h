#pragma once

#include "features/fees/data/models/FeePaymentModel.h"
#include "ui/widgets/OverlayDialog.h"

class QPushButton;

// One recorded payment, its three reprints and, for a completed payment, voiding it. Shows the
// payment as it was when opened. A click outside closes it.
class PaymentDetailsDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentDetailsDialog)

public:
    static constexpr int kContentWidth = 480;

    PaymentDetailsDialog(QWidget* anchor, FeePaymentModel payment);

    QPushButton* receiptButton() const { return m_receipt; }
    QPushButton* voucherButton() const { return m_voucher; }
    // None unless the payment's status is exactly "COMPLETED".
    QPushButton* voidButton() const { return m_void; }
    QPushButton* closeButton() const { return m_close; }
    // The labels of the rows shown, in order.
    QStringList rowLabels() const { return m_rowLabels; }

signals:
    // Each after the dialog has closed.
    void receiptRequested();
    void voucherRequested();
    void thermalReceiptRequested();
    // The dialog stays open; the page closes it once the void is confirmed.
    void voidRequested();

private:
    FeePaymentModel m_payment;
    QStringList m_rowLabels;
    QPushButton* m_receipt = nullptr;
    QPushButton* m_voucher = nullptr;
    QPushButton* m_thermal = nullptr;
    QPushButton* m_void = nullptr;
    QPushButton* m_close = nullptr;
};
