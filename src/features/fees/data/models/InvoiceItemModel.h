#pragma once

#include "core/utils/Money.h"

#include <QString>
#include <nlohmann/json.hpp>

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
    // The texts as held, then the four amounts as two-decimal texts ("1500.00").
    nlohmann::ordered_json toJson() const;
};
