#pragma once

#include "core/utils/Money.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// One payment method's share of a period's collections.
struct PaymentMethodBreakdown {
    QString displayName = QStringLiteral("Other"); // "display_name", else "payment_method"
    Money total;
    qint64 count = 0;

    static PaymentMethodBreakdown fromJson(const nlohmann::ordered_json& object);
};

// One day of a period's collections. Read to check the answer's shape; nothing keeps it.
struct DailyCollectionBreakdown {
    QString paymentDate;
    Money total;
    qint64 count = 0;

    static DailyCollectionBreakdown fromJson(const nlohmann::ordered_json& object);
};

// A period's fee collections by payment method. The answer's daily rows, payments and totals are
// read (a malformed list fails the read) and dropped. The empty form is FeeCollectionReportModel{}.
struct FeeCollectionReportModel {
    QList<PaymentMethodBreakdown> methodBreakdown;

    static FeeCollectionReportModel fromJson(const nlohmann::ordered_json& object);
};
