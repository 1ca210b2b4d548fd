/*
 * Builds the payment's JSON body with its keys in the order added, which ordered_json keeps, and
 * the amount as text, so no floating-point number is involved.
 */
#include "features/fees/data/models/CreatePaymentRequest.h"

nlohmann::ordered_json CreatePaymentRequest::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["invoice_id"] = invoiceId.toStdString();
    json["amount"] = amount.toAmountString().toStdString();
    json["payment_method"] = paymentMethod.code().toStdString();
    if (!referenceNumber.isEmpty())
        json["reference_number"] = referenceNumber.toStdString();
    if (!notes.isEmpty())
        json["notes"] = notes.toStdString();
    return json;
}
