#include "features/fees/data/models/InvoiceItemModel.h"

#include "core/utils/JsonText.h"

InvoiceItemModel InvoiceItemModel::fromJson(const nlohmann::ordered_json& object) {
    using namespace jsontext;
    InvoiceItemModel item;
    item.id = text(object, "id").value_or(QString());
    item.feeCategory = text(object, "fee_category").value_or(QString());
    item.feeCategoryName = text(object, "fee_category_name").value_or(item.feeCategoryName);
    item.description = text(object, "description").value_or(QString());
    item.amount = jsontext::amount(object, "amount");
    item.discountAmount = jsontext::amount(object, "discount_amount");
    item.taxAmount = jsontext::amount(object, "tax_amount");
    item.finalAmount = jsontext::amount(object, "final_amount");
    return item;
}

nlohmann::ordered_json InvoiceItemModel::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id.toStdString();
    json["fee_category"] = feeCategory.toStdString();
    json["fee_category_name"] = feeCategoryName.toStdString();
    json["description"] = description.toStdString();
    json["amount"] = amount.toAmountString().toStdString();
    json["discount_amount"] = discountAmount.toAmountString().toStdString();
    json["tax_amount"] = taxAmount.toAmountString().toStdString();
    json["final_amount"] = finalAmount.toAmountString().toStdString();
    return json;
}
