/*
 * Tells the outbox how to handle the two kinds of fee write: under which name, with what one-line
 * summary, and whether a local row is settled. Both kinds share paymentSummary, which builds its
 * line from the stored payload and leaves out whatever that payload lacks.
 */
#include "features/fees/data/repositories/FeeOutboxTargets.h"

#include "core/storage/database/FeeReceiptsTable.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/OutboxSummary.h"
#include "core/sync/OutboxTargets.h"
#include "core/utils/DisplayText.h"
#include "core/utils/Money.h"

using Json = nlohmann::ordered_json;

namespace {
// "Payment · Invoice 9037 · Student Sara Khan · PKR 49,382,680.00".
QString paymentSummary(const SyncOutboxTableData& row) {
    const Json payload = OutboxPayloads::parsed(row.payloadJson);
    QStringList parts{QStringLiteral("Payment")};
    // The keys run from the invoice number down to the plain id, so the number is preferred for
    // display.
    const QString invoice = OutboxSummary::firstText(payload, {"invoice_number", "invoice_id", "invoice"});
    if (!invoice.isEmpty())
        parts << QStringLiteral("Invoice ") + invoice;
    const QString student = OutboxSummary::firstText(payload, {"student_name", "student"});
    if (!student.isEmpty())
        parts << QStringLiteral("Student ") + student;
    for (const char* field : {"amount", "amount_paid"}) {
        // The key is checked first because operator[] on a const nlohmann object must not be given
        // a missing key.
        if (!payload.is_object() || !payload.contains(field))
            continue;
        if (const std::optional<Money> amount = Money::fromJson(payload[field])) {
            parts << display::money(*amount);
            // The first readable amount wins: "amount_paid" is used only when "amount" is absent
            // or unreadable, so the line never shows two amounts.
            break;
        }
    }
    return OutboxSummary::joined(parts);
}
} // namespace

void addFeeOutboxTargets(OutboxTargets& targets) {
    OutboxTarget receipt;
    receipt.name = QStringLiteral("FeeReceipt");
    receipt.settle = OutboxLocalRows::settleEntityRow<FeeReceiptsTableCompanion>;
    receipt.sensitive = true;
    receipt.summary = paymentSummary;
    targets.add(std::move(receipt));

    // No settle function is set, as a payment has no local row to update.
    OutboxTarget payment;
    payment.name = QStringLiteral("FeePayment");
    payment.sensitive = true;
    payment.summary = paymentSummary;
    targets.add(std::move(payment));
}
