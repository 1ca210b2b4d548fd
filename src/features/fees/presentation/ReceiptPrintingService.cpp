/*
 * Turns a payment's values into a PDF and hands it to the printing dialog, reporting the result as
 * a bool. Both public methods choose a builder and a job name and leave the rest to print, where
 * success and cancellation return early and failures meet in one place at the end.
 */
#include "features/fees/presentation/ReceiptPrintingService.h"

#include "core/network/FailureMessage.h"
#include "features/productivity/presentation/Printing.h"
#include "ui/widgets/SnackBar.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcReceiptPrinting, "app.fees.receipts")

QCoro::Task<bool> ReceiptPrintingService::printThermalReceipt(QWidget* anchor,
                                                              ReceiptPrintValues values) const {
    // The name is built in its own statement because values is moved away in the call below.
    QString jobName = QStringLiteral("Thermal_Receipt_") + values.paymentNumber;
    return print(anchor, &receiptdocuments::thermalReceipt, std::move(values), std::move(jobName));
}

QCoro::Task<bool> ReceiptPrintingService::printA4Voucher(QWidget* anchor, ReceiptPrintValues values) const {
    QString jobName = QStringLiteral("Voucher_") + values.paymentNumber;
    return print(anchor, &receiptdocuments::a4Voucher, std::move(values), std::move(jobName));
}

QCoro::Task<bool> ReceiptPrintingService::print(QWidget* anchor, Builder build, ReceiptPrintValues values,
                                                QString jobName) {
    // The window may be destroyed while the print is awaited; the QPointer then turns null, where
    // the raw pointer would dangle.
    const QPointer<QWidget> owner(anchor);
    QString failure;
    try {
        // Building the document sits inside the try as well, so an error there is reported like a
        // failed print.
        QByteArray document = build(values);
        auto printPdfTask = printing::printPdf(std::move(document), jobName, owner.data());
        const printing::Outcome outcome = co_await std::move(printPdfTask);
        if (outcome == printing::Outcome::Printed)
            co_return true;
        if (outcome == printing::Outcome::Cancelled)
            co_return false;
        failure = printing::describe(outcome);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // Reached on failure alone. The log line is written even when the window has gone and no snack
    // bar can be shown.
    qCWarning(lcReceiptPrinting) << "Printing" << jobName << "failed:" << failure;
    if (owner)
        SnackBar::show(owner, QStringLiteral("Failed to print receipt: ") + failure, SnackBar::Kind::Error);
    co_return false;
}
