#pragma once

#include "core/utils/Debouncer.h"
#include "core/utils/RequestSequenceTracker.h"
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/presentation/FeeReportsState.h"

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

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
    bool invoicesKnown = false; // `invoices` holds a list read under the current school
    QString invoicesFailure;    // why the last read failed; empty when it succeeded
    QString invoiceSearch;      // trimmed
    QString invoiceStatusFilter = QStringLiteral("ALL");
    Debouncer invoiceSearchDebouncer;
    RequestSequenceTracker invoiceRequests;

    QList<FeePaymentModel> payments;
    bool paymentsLoading = false;
    bool paymentsKnown = false; // `payments` holds a list read under the current school
    QString paymentsFailure;    // why the last read failed; empty when it succeeded
    QString paymentSearch;      // trimmed
    QString paymentMethodFilter = QStringLiteral("ALL");
    Debouncer paymentSearchDebouncer;
    RequestSequenceTracker paymentRequests;

    FeeReportsState reports;

    // The number of rows of a list whose last read succeeded; none while it is unknown.
    std::optional<int> invoiceCount() const {
        return invoicesKnown && invoicesFailure.isEmpty() ? std::optional<int>(int(invoices.size()))
                                                          : std::nullopt;
    }
    std::optional<int> paymentCount() const {
        return paymentsKnown && paymentsFailure.isEmpty() ? std::optional<int>(int(payments.size()))
                                                          : std::nullopt;
    }

    // The banner's flag: set by a failed invoice load, cleared only by a successful one.
    bool serverError = false;
};
