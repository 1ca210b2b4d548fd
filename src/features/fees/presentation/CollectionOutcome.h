#pragma once

#include "features/fees/data/models/CreatePaymentRequest.h"
#include "features/fees/data/models/FeeCurrency.h"
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/services/PaymentIntentRegistry.h"

#include <QString>

// Who and what a recorded payment's receipt names, as the collection dialog knew them.
struct CollectionReceipt {
    bool autoPrint = true;
    QString cashierName;
    QString schoolName;
    QString studentName;
    QString studentNumber;
};

// A payment whose fate the client cannot know: what was sent, under which intent (its key and the
// invoice's payments before its first attempt), the receipt it would print, and the invoice as the
// form knew it, to go back to the form with whatever list it came from.
struct UncertainPayment {
    QString message;
    QString tenantId; // the school the payment was taken for
    CreatePaymentRequest request;
    PaymentIntent intent;
    CollectionReceipt receipt;
    FeeInvoiceModel invoice;
};

// A payment as the cashier knows it while it is out: "the payment of PKR 1,500.00 for Sara Khan".
inline QString paymentWriteName(const CreatePaymentRequest& request, const QString& studentName) {
    return QStringLiteral("the payment of ") + formatCurrency(request.amount) + QStringLiteral(" for ") +
           studentName;
}
