/*
 * Turns an invoice into the content of one list row, and tells how long its texts are so that the
 * base class can find the widest rows. The base class calls these overrides with the flag saying
 * whether payment is offered.
 */
#include "features/fees/presentation/FeeInvoiceListModel.h"

#include "core/utils/Bracketed.h"
#include "core/utils/DisplayText.h"
#include "features/fees/presentation/FeesPageParts.h"

FeeRowContent FeeInvoiceListModel::rowContent(const FeeInvoiceModel& invoice, bool offersPayment) const {
    const StatusTone status = feesparts::statusTone(invoice.status);
    const bool owes = invoice.balance.isPositive();
    FeeRowContent row;
    row.icon = QStringLiteral("receipt");
    row.accent = status.ink;
    row.title = invoice.invoiceNumber;
    row.chips = {feesparts::statusChip(display::statusWords(invoice.status.code()), status)};
    row.subtitle = bracketed(invoice.studentName, invoice.studentNumber) + QStringLiteral(" \u00B7 Due: ") +
                   feesparts::dateText(invoice.dueDate);
    // Spans the student's name from position 0, which relies on bracketed() writing the name
    // first.
    row.subtitleFree = {0, invoice.studentName.size()};
    // The balance is red only while it is above zero; a zero or negative one is green. The total
    // is given no colour of its own.
    row.figures = {{QStringLiteral("Bal: ") + invoice.formattedBalance(), 13, true,
                    owes ? feesparts::kDarkRed : feesparts::kDarkGreen},
                   {QStringLiteral("Total: ") + invoice.formattedTotal(), 11, false, {}}};
    // "Pay" needs both a collectable invoice and a page that offers payment.
    row.buttons = buttons(invoice.isCollectable() && offersPayment);
    return row;
}

QList<FeeRowContent::Button> FeeInvoiceListModel::buttons(bool offersPayment) const {
    QList<FeeRowContent::Button> shown{{kDetailsButton, QStringLiteral("Details"), {}, false}};
    if (offersPayment)
        shown.append({kPayButton, QStringLiteral("Pay"), {}, true});
    return shown;
}

// Lengths only rank the rows, so words that every row shares, such as "Due: ", are left out. The
// longer of the two amounts stands for the figures.
std::array<qsizetype, 3> FeeInvoiceListModel::rowLengths(const FeeInvoiceModel& invoice) const {
    return {invoice.invoiceNumber.size() + invoice.status.code().size(),
            invoice.studentName.size() + invoice.studentNumber.size(),
            std::max(feerows::amountLength(invoice.balance), feerows::amountLength(invoice.totalAmount))};
}
