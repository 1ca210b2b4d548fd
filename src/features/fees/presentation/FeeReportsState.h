#pragma once

#include "core/utils/RequestSequenceTracker.h"
#include "features/fees/data/models/FeeCollectionReportModel.h"
#include "features/fees/data/models/FinancialSummaryModel.h"
#include "features/fees/data/models/OutstandingReceivablesModel.h"

#include <QString>

// What the receivables and reports tabs show. Each report is replaced whole by a successful load;
// the summary and the collections only together. Each tab's loads are numbered by their own
// tracker, so an answer to an older request (another period) never replaces a newer one.
struct FeeReportsState {
    OutstandingReceivablesModel receivables;
    bool receivablesKnown = false; // `receivables` holds a report read under the current school
    QString receivablesFailure;    // why the last read failed; empty when it succeeded
    bool receivablesLoading = false;
    bool receivablesRead = false; // asked for under the current school
    RequestSequenceTracker receivablesRequests;

    FinancialSummaryModel summary;
    FeeCollectionReportModel collections;
    bool reportsKnown = false; // `summary` and `collections` hold reports read under the current school
    QString reportsFailure;    // why the last read failed; empty when it succeeded
    bool reportsLoading = false;
    bool reportsRead = false; // asked for under the current school
    QString reportPreset = QStringLiteral("THIS_MONTH");
    RequestSequenceTracker reportRequests;

    // Whether the figures held are those of the last read, which succeeded. After a failed re-read
    // the server may hold other sums (or the figures are of another period), so none is shown.
    bool receivablesCurrent() const { return receivablesKnown && receivablesFailure.isEmpty(); }
    bool reportsCurrent() const { return reportsKnown && reportsFailure.isEmpty(); }
};
