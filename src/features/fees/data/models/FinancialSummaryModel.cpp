/*
 * Copies the server's period summary into a FinancialSummaryModel, with dates as plain text and
 * figures as Money.
 */
#include "features/fees/data/models/FinancialSummaryModel.h"

#include "core/utils/JsonText.h"

FinancialSummaryModel FinancialSummaryModel::fromJson(const nlohmann::ordered_json& object) {
    using namespace jsontext;
    FinancialSummaryModel summary;
    summary.startDate = text(object, "start_date").value_or(QString());
    summary.endDate = text(object, "end_date").value_or(QString());
    // An unreadable figure becomes zero without a sign of it, so a wholly unrelated object would
    // read as a summary of zeros; the caller has to check the fields first.
    summary.totalFeeCollection = amount(object, "total_fee_collection");
    summary.totalOtherIncome = amount(object, "total_other_income");
    summary.totalExpenses = amount(object, "total_expenses");
    summary.totalPayrollExpenses = amount(object, "total_payroll_expenses");
    summary.totalRefunds = amount(object, "total_refunds");
    summary.totalOutstandingReceivables = amount(object, "total_outstanding_receivables");
    summary.totalInflow = amount(object, "total_inflow");
    summary.totalOutflow = amount(object, "total_outflow");
    // Taken from the answer, not worked out as inflow minus outflow.
    summary.netCashFlow = amount(object, "net_cash_flow");
    return summary;
}
