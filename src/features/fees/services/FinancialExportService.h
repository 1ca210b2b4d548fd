#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/data/models/FinancialSummaryModel.h"
#include "features/fees/data/models/OutstandingReceivablesModel.h"
#include "features/productivity/services/CsvCell.h"

#include <QList>
#include <QString>

// The fees module's CSV sheets, as text for a preview or a file: the export pipeline's one encoder
// without a byte-order mark and with NUL characters kept, amounts with two decimals ("1250.50").
// Stateless; writes no file and fails on no record.
class FinancialExportService final {
public:
    static QString buildCsv(const CsvTable& rows);
    static QString sanitizeCsvCell(const CsvCell& cell);

    QString exportInvoicesToCsv(const QList<FeeInvoiceModel>& invoices) const;
    QString exportPaymentsToCsv(const QList<FeePaymentModel>& payments) const;
    QString exportReceivablesToCsv(const OutstandingReceivablesModel& report) const;
    QString exportFinancialSummaryToCsv(const FinancialSummaryModel& summary) const;
};
