#pragma once

#include "features/fees/data/models/FeePaymentModel.h"
#include "ui/widgets/OverlayDialog.h"

class QPushButton;

// A payment the server confirmed, as its answer states it, with its two prints. A click outside
// closes it.
class PaymentSuccessDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentSuccessDialog)

public:
    PaymentSuccessDialog(QWidget* anchor, const FeePaymentModel& payment, const QString& studentName);

    QPushButton* voucherButton() const { return m_voucher; }
    QPushButton* closeButton() const { return m_close; }

signals:
    // After the dialog has closed.
    void voucherRequested();
    void thermalRequested();

private:
    QPushButton* m_voucher = nullptr;
    QPushButton* m_thermal = nullptr;
    QPushButton* m_close = nullptr;
};
