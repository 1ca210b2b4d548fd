#pragma once

#include "core/utils/Money.h"
#include "features/fees/data/models/PaymentMethod.h"

#include <QString>
#include <nlohmann/json.hpp>

// The body of a record-payment call. Neither trims nor checks its texts: the caller does.
struct CreatePaymentRequest {
    QString invoiceId;
    Money amount;
    PaymentMethod paymentMethod;
    QString referenceNumber;
    QString notes;

    // "invoice_id", "amount" as a two-decimal text, "payment_method" code, then "reference_number"
    // and "notes" only when not empty.
    nlohmann::ordered_json toJson() const;
};
