/*
 * Reads the receivables report: the totals, the four aging amounts and the invoices behind them.
 * Missing figures read as zero, but a malformed invoice list fails the whole report.
 */
#include "features/fees/data/models/OutstandingReceivablesModel.h"

#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"

OutstandingReceivablesModel OutstandingReceivablesModel::fromJson(const nlohmann::ordered_json& object,
                                                                  const QDateTime& now) {
    using namespace jsontext;
    OutstandingReceivablesModel report;
    report.totalOutstanding = amount(object, "total_outstanding");
    report.totalOverdue = amount(object, "total_overdue");
    // The server's own count, which is not compared with the number of invoices listed below.
    report.totalInvoicesCount = integer(object, "total_invoices_count").value_or(0);
    report.aging0To30 = amount(object, "aging_0_30");
    report.aging31To60 = amount(object, "aging_31_60");
    report.aging61To90 = amount(object, "aging_61_90");
    report.agingOver90 = amount(object, "aging_over_90");
    if (const Json* invoices = JsonReader(object).list("invoices")) {
        for (const Json& invoice : *invoices) {
            if (!invoice.is_object())
                throw JsonFormatError("every receivable invoice must be an object");
            // Throws as well when an invoice has no readable balance, so one such invoice fails
            // the report. Absent dates in all the invoices share one `now`.
            report.invoices.append(FeeInvoiceModel::fromJson(invoice, now));
        }
    }
    return report;
}
