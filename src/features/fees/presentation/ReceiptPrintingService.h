#pragma once

#include "features/fees/services/ReceiptDocuments.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// Prints a payment's thermal receipt or A4 voucher through the system's print dialog. Nobody
// awaits a print, so each print catches its own failure: a log line and a red snack bar over the
// window of `anchor` (while it exists). A cancelled printer choice is no failure.
class ReceiptPrintingService final {
public:
    ReceiptPrintingService() = default;
    ReceiptPrintingService(const ReceiptPrintingService&) = delete;
    ReceiptPrintingService& operator=(const ReceiptPrintingService&) = delete;

    // True when the receipt was printed. Job names: "Thermal_Receipt_" and "Voucher_" followed by
    // the payment number.
    QCoro::Task<bool> printThermalReceipt(QWidget* anchor, ReceiptPrintValues values) const;
    QCoro::Task<bool> printA4Voucher(QWidget* anchor, ReceiptPrintValues values) const;

private:
    using Builder = QByteArray (*)(const ReceiptPrintValues&);
    static QCoro::Task<bool> print(QWidget* anchor, Builder build, ReceiptPrintValues values,
                                   QString jobName);
};
