/*
 * Reads one invoice line from either JSON form through a shared template, and writes it back as
 * JSON under the same keys. A missing text or amount never stops the read, so the invoice that
 * owns the line decides what counts as malformed.
 */
#include "features/fees/data/models/InvoiceItemModel.h"

#include "core/network/WireId.h"
#include "core/network/WireText.h"
#include "core/utils/JsonText.h"

namespace {
// Written once for both forms of a record: jsontext reads an nlohmann object, wiretext a parsed
// answer's in place.
template <typename Object> InvoiceItemModel itemOf(const Object& object) {
    using namespace jsontext;
    using namespace wiretext;
    InvoiceItemModel item;
    item.id = wireId(object, "id").value_or(QString());
    item.feeCategory = repeatedText(object, "fee_category").value_or(QString());
    // Falls back to the member's default, so a line without a category name shows as "Fee Item".
    item.feeCategoryName = repeatedText(object, "fee_category_name").value_or(item.feeCategoryName);
    item.description = repeatedText(object, "description").value_or(QString());
    // The bare call works because this is a free function; inside a member of InvoiceItemModel the
    // field of the same name would hide it.
    item.amount = amount(object, "amount");
    item.discountAmount = amount(object, "discount_amount");
    item.taxAmount = amount(object, "tax_amount");
    item.finalAmount = amount(object, "final_amount");
    return item;
}
} // namespace

InvoiceItemModel InvoiceItemModel::fromJson(const nlohmann::ordered_json& object) {
    return itemOf(object);
}

InvoiceItemModel InvoiceItemModel::fromWire(simdjson::dom::element object) {
    return itemOf(wiretext::WireObject(object));
}

// An ordered_json keeps its keys in the order they are added, so the order of these statements is
// the order of the output.
nlohmann::ordered_json InvoiceItemModel::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id.toStdString();
    json["fee_category"] = feeCategory.toStdString();
    json["fee_category_name"] = feeCategoryName.toStdString();
    json["description"] = description.toStdString();
    // Amounts go out as text, which keeps the decimals exact where a floating-point number might
    // not.
    json["amount"] = amount.toAmountString().toStdString();
    json["discount_amount"] = discountAmount.toAmountString().toStdString();
    json["tax_amount"] = taxAmount.toAmountString().toStdString();
    json["final_amount"] = finalAmount.toAmountString().toStdString();
    return json;
}
