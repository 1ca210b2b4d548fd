#pragma once

#include "core/utils/Money.h"
#include "features/fees/data/models/InvoiceItemModel.h"
#include "features/fees/data/models/InvoiceStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// One fee invoice of a student, as the server states it (the balance is the server's figure).
struct FeeInvoiceModel {
    QString id;
    QString invoiceNumber;
    QString studentId; // the student record's id; empty when the answer leaves it out
    QString studentName = QStringLiteral("Student");
    QString studentNumber;   // the student's number in the school's register ("S-0020")
    QString admissionNumber; // "ADM-00020"; empty when the answer leaves it out
    QDateTime issueDate;
    QDateTime dueDate;
    Money subtotal;
    Money discountTotal;
    Money taxTotal;
    Money totalAmount;
    Money paidAmount;
    Money balance; // what is still owed
    InvoiceStatus status;
    QString notes;
    QList<InvoiceItemModel> items;

    // A missing key takes its default; an absent or unreadable date takes `now`. "items" must be
    // an array of objects or null, and "balance" an amount, else JsonFormatError: an invoice whose
    // balance cannot be read would show as nothing owed.
    static FeeInvoiceModel fromJson(const nlohmann::ordered_json& object,
                                    const QDateTime& now = QDateTime::currentDateTime());
    // The same read in place on a parsed answer.
    static FeeInvoiceModel fromWire(simdjson::dom::element object, const QDateTime& now);

    // Whether the cashier may collect on it: something is owed, and it is neither cancelled nor
    // settled. A cancelled invoice keeps the balance it had, but nothing is collected on it.
    bool isCollectable() const;

    QString formattedTotal() const;
    QString formattedPaid() const;
    QString formattedBalance() const;
};
