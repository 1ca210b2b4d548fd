#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/services/ReceiptDocuments.h"
#include "features/productivity/data/models/PrintingModels.h"

#include <QString>

// The school a printed fee document names: the signed-in school and, when one is selected, its
// campus branch (empty when unknown, and then left off the page).
struct FeeDocumentIssuer {
    QString schoolName;
    QString campusName;
};

// The print-data records of the fees page's documents, made from what the client holds and
// nothing more: the client knows no class, section or bank account of an invoice, so those stay
// empty and the bank box is left out.
namespace feedocuments {

// The challan's own line, printed on every copy.
inline const QString kChallanNotice = QStringLiteral("PKR 200 late fee surcharge applies after due date.");
// What a reprint prints where the payment does not carry the value.
inline const QString kUnknownRollNumber = QStringLiteral("\u2014");
inline const QString kReprintCashier = QStringLiteral("Cashier Desk");

// The invoice's admission number, or the dash of an unknown one when the server left it out.
QString admissionNumber(const FeeInvoiceModel& invoice);
// The A4 invoice, or with `asChallan` the three-copy bank challan, of one invoice.
FeeInvoicePrintData invoiceRecord(const FeeInvoiceModel& invoice, const FeeDocumentIssuer& issuer,
                                  bool asChallan);
// The A4 receipt reprinted from a recorded payment: marked as a duplicate, without a balance row
// (the payment does not say what its invoice still owes).
FeeReceiptPrintData reprintRecord(const FeePaymentModel& payment, const FeeDocumentIssuer& issuer);
// The thermal receipt and voucher values of a reprint.
ReceiptPrintValues reprintValues(const FeePaymentModel& payment, const FeeDocumentIssuer& issuer);
// The month of the local day of `date`, as "March 2025".
QString billingPeriod(const QDateTime& date);

} // namespace feedocuments
