#pragma once

#include "core/utils/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a printed payment receipt shows, whoever prints it.
struct ReceiptPrintValues {
    QString cashierName;
    QString className; // the "Class:" line is left out when empty
    QDateTime paymentDate;
    QString paymentMethodLabel; // printed upper-cased
    QString paymentNumber;
    Money amount;
    QString schoolName;
    QString studentName;
    QString studentNumber; // the student's number in the school's register
};

// The two one-page receipts of a payment, built in memory: one for an 80 mm thermal roll, as tall
// as its content, and an A4 voucher. Amounts print in the application's money format. Stateless;
// the PDF writer's failures (pdf::PdfException) reach the caller.
namespace receiptdocuments {

inline constexpr double kThermalWidth = 226.77; // 80 mm
inline constexpr double kThermalMargin = 11.34; // 4 mm
inline constexpr double kVoucherMargin = 68.03; // 24 mm

QByteArray thermalReceipt(const ReceiptPrintValues& values);
QByteArray a4Voucher(const ReceiptPrintValues& values);

} // namespace receiptdocuments
