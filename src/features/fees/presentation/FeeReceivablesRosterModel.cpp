/*
 * Describes a single invoice for the roster in three ways: what is painted, which buttons it
 * carries and how long its texts are.
 */
#include "features/fees/presentation/FeeReceivablesRosterModel.h"

#include "core/utils/DisplayText.h"
#include "features/fees/presentation/FeesPageParts.h"

FeeRowContent FeeReceivablesRosterModel::rowContent(const FeeInvoiceModel& invoice,
                                                    bool offersCollect) const {
    FeeRowContent row;
    row.icon = QStringLiteral("pending_actions");
    row.accent = feesparts::kRed;
    row.title = invoice.invoiceNumber + QStringLiteral(" \u2014 ") + invoice.studentName;
    // The name closes the title, so its start is the title's length less its own: "INV-7 — Ana"
    // has 11 characters and gives {8, 3}.
    row.titleFree = {row.title.size() - invoice.studentName.size(), invoice.studentName.size()};
    row.subtitle = QStringLiteral("Due Date: ") + feesparts::dateText(invoice.dueDate) +
                   QStringLiteral(" \u00B7 Status: ") + display::statusWords(invoice.status.code());
    row.figures = {{invoice.formattedBalance(), 14, true, feesparts::kDarkRed}};
    // The button needs both the page's offer and an invoice that can be collected.
    row.buttons = buttons(offersCollect && invoice.isCollectable());
    return row;
}

QList<FeeRowContent::Button> FeeReceivablesRosterModel::buttons(bool offersCollect) const {
    if (!offersCollect)
        return {};
    return {{kCollectButton, QStringLiteral("Collect"), QStringLiteral("point_of_sale"), true}};
}

std::array<qsizetype, 3> FeeReceivablesRosterModel::rowLengths(const FeeInvoiceModel& invoice) const {
    // Fixed words and the due date are not counted.
    return {invoice.invoiceNumber.size() + invoice.studentName.size(), invoice.status.code().size(),
            feerows::amountLength(invoice.balance)};
}
