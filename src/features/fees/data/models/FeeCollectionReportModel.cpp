/*
 * Reads a fee collection report from the server's JSON and keeps its breakdown by payment method.
 * The daily breakdown and the payments are parsed too, but their models are dropped: they serve as
 * a check on the answer. Rows take their amounts and counts through the shared JSON helpers, and a
 * method without a display name is named from its code.
 */
#include "features/fees/data/models/FeeCollectionReportModel.h"

#include "core/utils/DisplayText.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/data/models/PaymentMethod.h"

namespace {
// A method the answer names only by its code reads as every other status word does ("Cash", not
// "CASH").
QString methodName(const QString& code) {
    // fromCode() gives the default method for a code it does not know, so the result alone does
    // not prove a match. The code is compared back below: for an unknown "XYZ" the two differ and
    // the code's own words are shown, not the default method's label.
    const PaymentMethod method = PaymentMethod::fromCode(code);
    return method.code().compare(code.trimmed(), Qt::CaseInsensitive) == 0 ? method.label()
                                                                           : display::statusWords(code);
}
} // namespace

PaymentMethodBreakdown PaymentMethodBreakdown::fromJson(const nlohmann::ordered_json& object) {
    using namespace jsontext;
    PaymentMethodBreakdown row;
    // The server's own name wins over the code; with neither, `displayName` keeps its initial
    // value.
    if (const std::optional<QString> name = text(object, "display_name"))
        row.displayName = *name;
    else if (const std::optional<QString> code = text(object, "payment_method"))
        row.displayName = methodName(*code);
    row.total = amount(object, "total");
    // A count that cannot be had reads as 0, so the row is still kept.
    row.count = integer(object, "count").value_or(0);
    return row;
}

DailyCollectionBreakdown DailyCollectionBreakdown::fromJson(const nlohmann::ordered_json& object) {
    using namespace jsontext;
    DailyCollectionBreakdown day;
    // The date stays as the text received, empty when there is none; it is not parsed here.
    day.paymentDate = text(object, "payment_date").value_or(QString());
    day.total = amount(object, "total");
    day.count = integer(object, "count").value_or(0);
    return day;
}

FeeCollectionReportModel FeeCollectionReportModel::fromJson(const nlohmann::ordered_json& object) {
    const JsonReader reader(object);
    FeeCollectionReportModel report;
    if (const auto* methods = reader.list("method_breakdown"))
        report.methodBreakdown = modelsOfList<PaymentMethodBreakdown>(*methods);
    // Read only so that a malformed list fails the whole read, as the server's answer is then suspect.
    if (const auto* days = reader.list("daily_breakdown"))
        modelsOfList<DailyCollectionBreakdown>(*days);
    // Parsed for the same reason as the days, with the result dropped: a payment that cannot be
    // read fails the report although no payment is kept in it.
    if (const auto* payments = reader.list("payments"))
        modelsOfList<FeePaymentModel>(*payments);
    return report;
}
