#pragma once

#include "core/utils/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What a module hands to DocumentPrintingService: everything a printed document shows, and nothing
// the service has to look up. Fill them with designated initialisers in field order; every field
// is required except where a default is given. Texts print exactly as held (an empty text leaves
// its place blank); lists print one row per element in list order.

// One line of a receipt, an invoice or a challan.
struct FeeReceiptItem {
    QString description;
    Money amount;
};

// One fee payment, printed as the fee receipt.
struct FeeReceiptPrintData {
    QString schoolName;
    QString campusName;
    QString receiptNumber;
    QString invoiceNumber;
    QString studentName;
    QString admissionNumber;
    QString className;
    QString section;
    QDateTime paymentDate;
    QString billingPeriod;
    QList<FeeReceiptItem> items;
    Money subtotal;
    Money discount; // carried, not printed
    Money fine;     // carried, not printed
    Money totalPayable;
    Money amountPaid;
    std::optional<Money> balance; // no balance row when absent (a reprint does not know it)
    QString paymentMethod;        // the method's display label
    QString notes;                // a notes line only when not empty
    bool isDuplicate = false;
};

// Whether anything is payable on a printed invoice. A cancelled or settled one prints its mark and
// no amount to pay, so no copy of it can be paid at a bank.
enum class InvoiceStanding { Payable, Cancelled, Paid };

// One fee invoice, printed as the portrait invoice or as the three-copy bank challan.
struct FeeInvoicePrintData {
    QString schoolName;
    QString campusName;
    std::optional<QString> bankName; // no bank box / bank line when absent
    std::optional<QString> accountNumber;
    std::optional<QString> iban;
    QString invoiceNumber;
    QString studentName;
    QString admissionNumber;
    QString className;
    QString section;
    QDateTime issueDate;
    QDateTime dueDate;
    QString billingPeriod;
    QList<FeeReceiptItem> items;
    Money subtotal;
    Money discount; // a discount row only when above 0
    Money totalPayable;
    Money paidToDate; // a paid-to-date row only when above 0
    Money netDue;
    std::optional<QString> notice;
    InvoiceStanding standing = InvoiceStanding::Payable;
};

// One student's counts over the period of an attendance summary.
struct AttendanceSummaryStudentRow {
    QString studentName;
    QString rollNumber;
    QString admissionNumber;
    qint64 totalDays = 0; // denominator of the row's percentage, not printed
    qint64 present = 0;
    qint64 absent = 0;
    qint64 late = 0;
    qint64 leave = 0;
};

// The attendance of one class and section over a period.
struct AttendanceSummaryPrintData {
    QString schoolName;
    QString className;
    QString section;
    QDateTime fromDate;
    QDateTime toDate;
    qint64 workingDays = 0;
    QList<AttendanceSummaryStudentRow> rows;
};

// One row of the result card's subject table. Marks are counts, not money, so they stay numbers.
struct ExamSubjectResult {
    QString subject;
    double maxMarks = 0;
    double passingMarks = 0;
    double obtainedMarks = 0; // printed in red when below passingMarks
    QString grade;
    QString remarks;
};

// One examination result card.
struct ExamResultCardPrintData {
    QString schoolName;
    QString campusName;
    QString examName;
    QString session;
    QString studentName;
    QString rollNumber;
    QString admissionNumber;
    QString className;
    QString section;
    QList<ExamSubjectResult> subjects;
    QString teacherComments;

    // Computed on every read.
    double totalMaxMarks() const;
    double totalObtainedMarks() const;
    // 0 when the maximum marks add up to 0 or less; not clamped above 100.
    double percentage() const;
};
