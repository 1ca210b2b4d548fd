/*
 * Reads one payment record into a FeePaymentModel, field by field, and formats its amount for
 * display. Nothing is rejected here, so a caller that needs a usable payment has to check the
 * record before reading it.
 */
#include "features/fees/data/models/FeePaymentModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/fees/data/models/FeeCurrency.h"

FeePaymentModel FeePaymentModel::fromJson(const nlohmann::ordered_json& object, const QDateTime& now) {
    using namespace jsontext;
    FeePaymentModel payment;
    payment.id = wireId(object, "id").value_or(QString());
    payment.paymentNumber = text(object, "payment_number").value_or(QString());
    payment.invoiceNumber = text(object, "invoice_number").value_or(QString());
    payment.studentName = text(object, "student_name").value_or(QString());
    // The qualifier is needed: inside this member function a bare "amount" names the Money field,
    // which hides the jsontext function.
    payment.amount = jsontext::amount(object, "amount");
    payment.paymentDate = dateTimeOr(object, "payment_date", now);
    payment.paymentMethod = PaymentMethod::fromCode(text(object, "payment_method"));
    payment.referenceNumber = text(object, "reference_number").value_or(QString());
    // Upper-casing lets isCompleted match "completed" too. A missing status keeps the default and
    // so counts as completed.
    payment.status = text(object, "status").value_or(payment.status).toUpper();
    payment.notes = text(object, "notes").value_or(QString());
    return payment;
}

QString FeePaymentModel::formattedAmount() const {
    return formatCurrency(amount);
}
