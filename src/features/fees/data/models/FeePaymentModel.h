#pragma once

#include "core/utils/Money.h"
#include "features/fees/data/models/PaymentMethod.h"

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

// One recorded fee payment.
struct FeePaymentModel {
    QString id;
    QString paymentNumber;
    QString invoiceNumber;
    QString studentName;
    Money amount;
    QDateTime paymentDate;
    PaymentMethod paymentMethod;
    QString referenceNumber;
    QString status = QStringLiteral("COMPLETED"); // free text from the server, upper-cased
    QString notes;

    // Never fails: a missing key takes its default; an absent or unreadable date takes `now`.
    static FeePaymentModel fromJson(const nlohmann::ordered_json& object,
                                    const QDateTime& now = QDateTime::currentDateTime());

    QString formattedAmount() const;
    bool isCompleted() const { return status == QLatin1String("COMPLETED"); }
};
