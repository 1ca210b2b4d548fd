/*
 * Lays fee records out as tables of cells and has the shared encoder turn them into CSV text.
 * Every export builds its rows from the model's values and passes them through buildCsv, so one
 * encoding applies to all sheets. Invoices and payments give a heading row and one row for each
 * record, the receivables put a block of totals above such a list, and the financial summary is a
 * fixed block of labels and values.
 */
#include "features/fees/services/FinancialExportService.h"

#include "features/productivity/services/CsvEncoder.h"

namespace {

// Financial sheets open in spreadsheets that read them byte for byte: no mark, nothing removed.
constexpr CsvEncoding kFinancialEncoding{false, false};

} // namespace

QString FinancialExportService::buildCsv(const CsvTable& rows) {
    return csv::text(rows, kFinancialEncoding);
}

// Uses the same encoding as buildCsv, so a single cell reads as it would inside a sheet.
QString FinancialExportService::sanitizeCsvCell(const CsvCell& cell) {
    return csv::field(cell, kFinancialEncoding);
}

// A sheet words a status as the record holds it: an invoice's by its label ("Partially Paid"), a
// payment's as stored ("COMPLETED"), the words the programs that read the sheet expect. The screen
// words statuses its own way (display::statusWords).
QString FinancialExportService::exportInvoicesToCsv(const QList<FeeInvoiceModel>& invoices) const {
    CsvTable rows;
    // One row more than the records, for the headings: 200 invoices make 201 rows.
    rows.reserve(invoices.size() + 1);
    // Headings and values are matched by position alone, 13 of each. A column added or moved here
    // needs the same change in the row below, or the values slide under the wrong heading.
    rows.append({"Invoice Number", "Student Roll #", "Student Name", "Issue Date", "Due Date",
                 "Subtotal (PKR)", "Discount (PKR)", "Tax (PKR)", "Total Amount (PKR)", "Paid Amount (PKR)",
                 "Outstanding Balance (PKR)", "Status", "Notes"});
    // The list is written as given, in its order and without a filter, so cancelled invoices
    // appear too. An empty list leaves the heading row alone.
    for (const FeeInvoiceModel& invoice : invoices) {
        rows.append({invoice.invoiceNumber, invoice.studentNumber, invoice.studentName,
                     invoice.issueDate.date(), invoice.dueDate.date(), invoice.subtotal,
                     invoice.discountTotal, invoice.taxTotal, invoice.totalAmount, invoice.paidAmount,
                     invoice.balance, invoice.status.label(), invoice.notes});
    }
    return buildCsv(rows);
}

QString FinancialExportService::exportPaymentsToCsv(const QList<FeePaymentModel>& payments) const {
    CsvTable rows;
    rows.reserve(payments.size() + 1);
    rows.append({"Payment Number", "Invoice Number", "Student Name", "Amount Paid (PKR)", "Payment Date",
                 "Payment Method", "Reference Number", "Status", "Notes"});
    for (const FeePaymentModel& payment : payments) {
        // Nine values in the order of the nine headings. Only the calendar day of the payment is
        // written; date() takes it in the time zone the value itself carries.
        rows.append({payment.paymentNumber, payment.invoiceNumber, payment.studentName, payment.amount,
                     payment.paymentDate.date(), payment.paymentMethod.label(), payment.referenceNumber,
                     payment.status, payment.notes});
    }
    return buildCsv(rows);
}

QString FinancialExportService::exportReceivablesToCsv(const OutstandingReceivablesModel& report) const {
    // The totals are the report's own figures, not sums over the invoices listed below them. Rows
    // differ in length, with one or two cells in the summary and eight in the list, so whoever
    // reads the sheet cannot expect a fixed number of columns. The empty row parts the two blocks.
    CsvTable rows{
        {"--- EXECUTIVE RECEIVABLES SUMMARY ---"},
        {"Total Outstanding Balance (PKR)", report.totalOutstanding},
        {"Total Overdue Balance (PKR)", report.totalOverdue},
        {"Total Unpaid Invoices Count", report.totalInvoicesCount},
        {"Aging 0 - 30 Days (PKR)", report.aging0To30},
        {"Aging 31 - 60 Days (PKR)", report.aging31To60},
        {"Aging 61 - 90 Days (PKR)", report.aging61To90},
        {"Aging > 90 Days (PKR)", report.agingOver90},
        {},
        {"Invoice Number", "Student Roll #", "Student Name", "Due Date", "Total Amount (PKR)",
         "Paid Amount (PKR)", "Balance Due (PKR)", "Status"},
    };
    for (const FeeInvoiceModel& invoice : report.invoices) {
        rows.append({invoice.invoiceNumber, invoice.studentNumber, invoice.studentName,
                     invoice.dueDate.date(), invoice.totalAmount, invoice.paidAmount, invoice.balance,
                     invoice.status.label()});
    }
    return buildCsv(rows);
}

QString FinancialExportService::exportFinancialSummaryToCsv(const FinancialSummaryModel& summary) const {
    // Nothing is added up here: the inflow, outflow and net figures are the model's own, so a
    // change to one line does not carry into its total.
    const CsvTable rows{
        {"--- CONSOLIDATED EXECUTIVE FINANCIAL SUMMARY ---"},
        {"Reporting Period Start", summary.startDate},
        {"Reporting Period End", summary.endDate},
        {},
        {"REVENUE INFLOWS", "AMOUNT (PKR)"},
        {"Total Student Fee Collections", summary.totalFeeCollection},
        {"Other Institutional Income", summary.totalOtherIncome},
        {"TOTAL INFLOW", summary.totalInflow},
        {},
        {"OPERATIONAL OUTFLOWS", "AMOUNT (PKR)"},
        {"Institutional Operating Expenses", summary.totalExpenses},
        {"Staff Payroll Expenses", summary.totalPayrollExpenses},
        {"Fee Refunds Processed", summary.totalRefunds},
        {"TOTAL OUTFLOW", summary.totalOutflow},
        {},
        {"NET CASH FLOW (INFLOW - OUTFLOW)", summary.netCashFlow},
        {},
        {"UNCOLLECTED RECEIVABLES SNAPSHOT", summary.totalOutstandingReceivables},
    };
    return buildCsv(rows);
}
