#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/services/InvoicePaper.h"
#include "features/fees/services/ReceiptDocuments.h"
#include "features/productivity/data/models/PrintingModels.h"

#include <QString>

// The school a printed fee document names: the signed-in school and, when one is selected, its
// campus branch (empty when unknown, and then left off the page).
struct FeeDocumentIssuer {
    QString schoolName;
    QString campusName;
};

// The print-data records of the fees page's documents, made from what the client read and nothing
// more: the client knows no bank account of an invoice, so the bank box is left out.
namespace feedocuments {

// The challan's own line, printed on every copy.
inline const QString kChallanNotice = QStringLiteral("PKR 200 late fee surcharge applies after due date.");
// What a paper prints where the value is not known.
inline const QString kUnknown = QStringLiteral("\u2014");
inline const QString kReprintCashier = QStringLiteral("Cashier Desk");

// `value`, or the dash of an unknown one.
QString orUnknown(const QString& value);
// What is payable on `invoice`: nothing once it is cancelled or settled.
InvoiceStanding standingOf(const FeeInvoiceModel& invoice);
// The A4 invoice, or with `asChallan` the three-copy bank challan, of one invoice. The late-fee
// notice is printed only on a challan that can be paid.
FeeInvoicePrintData invoiceRecord(const InvoicePaper& paper, const FeeDocumentIssuer& issuer, bool asChallan);
// The A4 receipt reprinted from a recorded payment: marked as a duplicate, without a balance row
// (the payment does not say what its invoice still owes).
FeeReceiptPrintData reprintRecord(const FeePaymentModel& payment, const FeeDocumentIssuer& issuer);
// The thermal receipt and voucher values of a reprint.
ReceiptPrintValues reprintValues(const FeePaymentModel& payment, const FeeDocumentIssuer& issuer);
// The month of the local day of `date`, as "March 2025".
QString billingPeriod(const QDateTime& date);

} // namespace feedocuments
