#pragma once

#include "core/utils/Money.h"

#include <QString>

// The fees screens' currency text: "PKR 12,500.00", a negative amount as "-PKR 250.00"; with no
// decimals, "PKR 12,501" for 12,500.50.
inline QString formatCurrency(Money amount, int decimals = Money::kMinorDigits) {
    const QString digits = (amount.isNegative() ? -amount : amount).format(decimals, true);
    return (amount.isNegative() ? QStringLiteral("-PKR ") : QStringLiteral("PKR ")) + digits;
}
