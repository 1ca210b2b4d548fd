#pragma once

#include "core/utils/Money.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace simdjson::dom {
class element;
}

// One fee line of an invoice.
struct InvoiceItemModel {
    QString id;
    QString feeCategory; // the fee category's id
    QString feeCategoryName = QStringLiteral("Fee Item");
    QString description;
    Money amount;
    Money discountAmount;
    Money taxAmount;
    Money finalAmount; // the line's net amount

    // Never fails: a missing key takes its default, an unreadable amount is zero.
    static InvoiceItemModel fromJson(const nlohmann::ordered_json& object);
    // The same read in place on a parsed answer.
    static InvoiceItemModel fromWire(simdjson::dom::element object);
    // The texts as held, then the four amounts as two-decimal texts ("1500.00").
    nlohmann::ordered_json toJson() const;
};
