#pragma once

#include "core/utils/Debouncer.h"
#include "core/utils/RequestSequenceTracker.h"
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/presentation/FeeReportsState.h"

#include <QList>
#include <QString>
#include <chrono>

// Everything the fees page's tabs show and filter by, in one place the page owns. Lists are
// replaced whole by each successful load and never edited in place; each list's loads carry a
// number from its own tracker, so only the newest answer lands.
struct FeesPageState {
    explicit FeesPageState(std::chrono::milliseconds searchDelay)
        : invoiceSearchDebouncer(searchDelay)
        , paymentSearchDebouncer(searchDelay) {}
    FeesPageState(const FeesPageState&) = delete;
    FeesPageState& operator=(const FeesPageState&) = delete;

    QList<FeeInvoiceModel> invoices;
    bool invoicesLoading = false;
    QString invoiceSearch; // trimmed
    QString invoiceStatusFilter = QStringLiteral("ALL");
    Debouncer invoiceSearchDebouncer;
    RequestSequenceTracker invoiceRequests;

    QList<FeePaymentModel> payments;
    bool paymentsLoading = false;
    QString paymentSearch; // trimmed
    QString paymentMethodFilter = QStringLiteral("ALL");
    Debouncer paymentSearchDebouncer;
    RequestSequenceTracker paymentRequests;

    FeeReportsState reports;

    // The banner's flag: set by a failed invoice load, cleared only by a successful one.
    bool serverError = false;
};
