#pragma once

#include "core/utils/Money.h"

#include <QString>
#include <nlohmann/json.hpp>

// The server's financial summary of one reporting period; the dates are kept as sent.
struct FinancialSummaryModel {
    QString startDate;
    QString endDate;
    Money totalFeeCollection;
    Money totalOtherIncome;
    Money totalExpenses;
    Money totalPayrollExpenses;
    Money totalRefunds;
    Money totalOutstandingReceivables;
    Money totalInflow;
    Money totalOutflow;
    Money netCashFlow; // may be negative

    // Never fails; an unreadable figure is zero. The empty form is FinancialSummaryModel{}.
    static FinancialSummaryModel fromJson(const nlohmann::ordered_json& object);
};
