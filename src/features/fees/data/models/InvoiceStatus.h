/*
 * Defines the invoice states, pairing each value with its name, server code and display label for
 * CodedEnum.
 */
#pragma once

#include "features/fees/data/models/CodedEnum.h"

struct InvoiceStatusList {
    enum Value { draft, issued, paid, partiallyPaid, overdue, cancelled };
    static constexpr const char* kTypeName = "InvoiceStatus";
    static constexpr Value kDefault = issued;
    // Entries stand in the order of Value, from draft to cancelled. A new state needs a value, an
    // entry and a larger array size.
    static constexpr std::array<CodedEntry, 6> kEntries{{
        {"draft", "DRAFT", "Draft"},
        {"issued", "ISSUED", "Issued"},
        {"paid", "PAID", "Paid"},
        {"partiallyPaid", "PARTIALLY_PAID", "Partially Paid"},
        {"overdue", "OVERDUE", "Overdue"},
        {"cancelled", "CANCELLED", "Cancelled"},
    }};
};

// The state of a fee invoice; unknown codes read as issued.
using InvoiceStatus = CodedEnum<InvoiceStatusList>;
