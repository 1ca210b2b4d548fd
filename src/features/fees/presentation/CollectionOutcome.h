#pragma once

#include "core/utils/Money.h"

#include <QString>
#include <QStringList>
#include <optional>

// Who and what a recorded payment's receipt names, as the collection dialog knew them.
struct CollectionReceipt {
    bool autoPrint = true;
    QString cashierName;
    QString schoolName;
    QString studentName;
    QString studentNumber;
};

// A payment whose fate the client cannot know: what was sent, under which intent, and what the
// invoice's payments were before its first attempt.
struct UncertainPayment {
    QString message;
    QString invoiceId;
    QString referenceNumber; // trimmed
    Money amount;
    QString intentKey;
    std::optional<QStringList> baseline;
};
