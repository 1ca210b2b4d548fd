#pragma once

#include "core/utils/DisplayText.h"
#include "core/utils/Money.h"

#include <QString>

// The fees screens' currency text, the application's one money format: "PKR 12,500.00", a negative
// amount as "-PKR 250.00"; with no decimals, "PKR 12,501" for 12,500.50.
inline QString formatCurrency(Money amount, int decimals = Money::kMinorDigits) {
    return decimals == 0 ? display::wholeMoney(amount) : display::money(amount);
}
