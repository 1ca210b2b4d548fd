/*
 * Turns invoices and payments already in memory into the flat records that printed papers are
 * filled from. The functions keep no state and fetch nothing, so a record is only as fresh as the
 * model passed in. invoiceRecord asks standingOf what the invoice still calls for and lets the
 * answer decide the notice, while reprintRecord and reprintValues fill the A4 and the thermal form
 * from the same payment.
 */
#include "features/fees/services/FeeDocumentRecords.h"

#include "core/utils/Bracketed.h"
#include "core/utils/DisplayText.h"

namespace feedocuments {

QString billingPeriod(const QDateTime& date) {
    return display::month(date);
}

QString orUnknown(const QString& value) {
    return value.isEmpty() ? kUnknown : value;
}

// The order of the tests matters: a cancelled invoice with a balance of 0 is Cancelled, not Paid.
// The balance counts beside the status, so an invoice with nothing left to pay is Paid even while
// its status says otherwise.
InvoiceStanding standingOf(const FeeInvoiceModel& invoice) {
    if (invoice.status == InvoiceStatus::cancelled)
        return InvoiceStanding::Cancelled;
    if (invoice.status == InvoiceStatus::paid || !invoice.balance.isPositive())
        return InvoiceStanding::Paid;
    return InvoiceStanding::Payable;
}

FeeInvoicePrintData invoiceRecord(const InvoicePaper& paper, const FeeDocumentIssuer& issuer,
                                  bool asChallan) {
    const FeeInvoiceModel& invoice = paper.invoice;
    const InvoiceStanding standing = standingOf(invoice);
    QList<FeeReceiptItem> items;
    items.reserve(invoice.items.size());
    // A line without a description is named by its fee category, so no item prints without a name
    // when the category has one.
    for (const InvoiceItemModel& line : invoice.items)
        items.append(
            {line.description.isEmpty() ? line.feeCategoryName : line.description, line.finalAmount});
    // The billing period follows the issue date: issued 28 March and due 5 April, the paper says
    // March.
    return FeeInvoicePrintData{
        .schoolName = issuer.schoolName,
        .campusName = issuer.campusName,
        .bankName = std::nullopt,
        .accountNumber = std::nullopt,
        .iban = std::nullopt,
        .invoiceNumber = invoice.invoiceNumber,
        .studentName = invoice.studentName,
        .admissionNumber = orUnknown(paper.student.admissionNumber),
        .className = paper.student.className,
        .section = paper.student.section,
        .issueDate = invoice.issueDate,
        .dueDate = invoice.dueDate,
        .billingPeriod = billingPeriod(invoice.issueDate),
        .items = items,
        .subtotal = invoice.subtotal,
        .discount = invoice.discountTotal,
        .totalPayable = invoice.totalAmount,
        .paidToDate = invoice.paidAmount,
        .netDue = invoice.balance,
        .notice = asChallan && standing == InvoiceStanding::Payable ? std::optional<QString>(kChallanNotice)
                                                                    : std::nullopt,
        .standing = standing,
    };
}

FeeReceiptPrintData reprintRecord(const FeePaymentModel& payment, const FeeDocumentIssuer& issuer) {
    const QString method = payment.paymentMethod.label();
    // The payment is the only source here, so its amount stands as the single item, the subtotal,
    // the total and the amount paid: a payment of 5000 shows 5000 in all four. The billing period
    // is the month of the payment, not of the invoice.
    return FeeReceiptPrintData{
        .schoolName = issuer.schoolName,
        .campusName = issuer.campusName,
        .receiptNumber = payment.paymentNumber,
        .invoiceNumber = payment.invoiceNumber,
        .studentName = payment.studentName,
        .admissionNumber = kUnknown,
        .className = {},
        .section = {},
        .paymentDate = payment.paymentDate,
        .billingPeriod = billingPeriod(payment.paymentDate),
        .items = {{bracketed(QStringLiteral("Fee Payment"), method), payment.amount}},
        .subtotal = payment.amount,
        .discount = {},
        .fine = {},
        .totalPayable = payment.amount,
        .amountPaid = payment.amount,
        .balance = std::nullopt,
        .paymentMethod = method,
        .notes = payment.notes,
        .isDuplicate = true,
    };
}

ReceiptPrintValues reprintValues(const FeePaymentModel& payment, const FeeDocumentIssuer& issuer) {
    return ReceiptPrintValues{
        .cashierName = kReprintCashier,
        .className = {},
        .paymentDate = payment.paymentDate,
        .paymentMethodLabel = payment.paymentMethod.label(),
        .paymentNumber = payment.paymentNumber,
        .amount = payment.amount,
        .schoolName = issuer.schoolName,
        .studentName = payment.studentName,
        .studentNumber = kUnknown,
    };
}

} // namespace feedocuments
