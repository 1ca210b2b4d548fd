#pragma once

#include "core/utils/Money.h"

#include <QString>

// The fees screens' currency text: "PKR 12,500.00", a negative amount as "-PKR 250.00".
inline QString formatCurrency(Money amount) {
    const QString digits = (amount.isNegative() ? -amount : amount).format(Money::kMinorDigits, true);
    return (amount.isNegative() ? QStringLiteral("-PKR ") : QStringLiteral("PKR ")) + digits;
}
