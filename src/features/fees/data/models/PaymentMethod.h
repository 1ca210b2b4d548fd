#pragma once

#include "features/fees/data/models/CodedEnum.h"

struct PaymentMethodList {
    enum Value { cash, bankTransfer, cheque, online };
    static constexpr const char* kTypeName = "PaymentMethod";
    static constexpr Value kDefault = cash;
    static constexpr std::array<CodedEntry, 4> kEntries{{
        {"cash", "CASH", "Cash"},
        {"bankTransfer", "BANK_TRANSFER", "Bank Transfer"},
        {"cheque", "CHEQUE", "Cheque"},
        {"online", "ONLINE", "Online / Portal"},
    }};
};

// How a fee payment was made; unknown codes read as cash.
using PaymentMethod = CodedEnum<PaymentMethodList>;
