/*
 * Checks the printed school documents by building each PDF from a filled record and reading back
 * its text, colours and page sizes through PdfProbe. The records come from small builder
 * functions, and a test changes just the fields it is about before rendering. Rendering is reached
 * in two ways, through the generate methods whose result is awaited and through static functions
 * that return the bytes at once. The last tests look at the raw PDF bytes for the fonts and at the
 * service locator for the registration.
 */
#include "app/ServiceRegistrations.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "support/AwaitTask.h"
#include "support/PdfProbe.h"

#include <QTest>

namespace {

// The probe's colours are compared for equality, so these two must match the printed shades
// exactly.
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);

// Dereferences the parse result without a check, so the text must be a valid amount.
Money pkr(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The figures do not add up: the items come to 1,750.50 beside a subtotal of 12,500. A receipt
// that prints them as given shows that it takes the record's totals and does not work them out.
// The discount and fine have values found nowhere else, so a search for them is conclusive.
FeeReceiptPrintData receipt() {
    return {.schoolName = QStringLiteral("Green Valley High School"),
            .campusName = QStringLiteral("Main Campus"),
            .receiptNumber = QStringLiteral("RCP-0042"),
            .invoiceNumber = QStringLiteral("INV-0101"),
            .studentName = QStringLiteral("Ayesha Khan"),
            .admissionNumber = QStringLiteral("ADM-1001"),
            .className = QStringLiteral("Grade 7"),
            .section = QStringLiteral("B"),
            .paymentDate = QDateTime(QDate(2026, 3, 3), QTime(14, 5)),
            .billingPeriod = QStringLiteral("March 2026"),
            .items = {{QStringLiteral("Tuition Fee"), pkr("1500")},
                      {QStringLiteral("Lab Charges"), pkr("250.5")}},
            .subtotal = pkr("12500"),
            .discount = pkr("777.77"),
            .fine = pkr("333.33"),
            .totalPayable = pkr("12500"),
            .amountPaid = pkr("12550"),
            .balance = pkr("-50"),
            .paymentMethod = QStringLiteral("Bank Transfer"),
            .notes = {},
            .isDuplicate = false};
}

// The items add up to the subtotal, 3,300 + 1,200.75 = 4,500.75, while the total payable is
// 4,500.40. The difference lets a test tell the two figures apart in the text, and both have
// decimals to show where rounding takes place.
FeeInvoicePrintData invoice() {
    return {.schoolName = QStringLiteral("Green Valley High School"),
            .campusName = QStringLiteral("Main Campus"),
            .bankName = QStringLiteral("City Bank"),
            .accountNumber = QStringLiteral("0011223344"),
            .iban = QStringLiteral("PK00CITY0011223344"),
            .invoiceNumber = QStringLiteral("INV-0101"),
            .studentName = QStringLiteral("Ayesha Khan"),
            .admissionNumber = QStringLiteral("ADM-1001"),
            .className = QStringLiteral("Grade 7"),
            .section = QStringLiteral("B"),
            .issueDate = QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
            .dueDate = QDateTime(QDate(2026, 3, 10), QTime(0, 0)),
            .billingPeriod = QStringLiteral("March 2026"),
            .items = {{QStringLiteral("Tuition Fee"), pkr("3300")},
                      {QStringLiteral("Transport"), pkr("1200.75")}},
            .subtotal = pkr("4500.75"),
            .discount = pkr("0"),
            .totalPayable = pkr("4500.4"),
            .paidToDate = pkr("0"),
            .netDue = pkr("4500.4"),
            .notice = std::nullopt};
}

// Carries no totals or percentage; those are worked out from the subjects.
ExamResultCardPrintData resultCard(QList<ExamSubjectResult> subjects) {
    return {.schoolName = QStringLiteral("Green Valley High School"),
            .campusName = QStringLiteral("Main Campus"),
            .examName = QStringLiteral("Mid-Term 2026"),
            .session = QStringLiteral("2025-2026"),
            .studentName = QStringLiteral("Ayesha Khan"),
            .rollNumber = QStringLiteral("07"),
            .admissionNumber = QStringLiteral("ADM-1001"),
            .className = QStringLiteral("Grade 7"),
            .section = QStringLiteral("B"),
            .subjects = std::move(subjects),
            .teacherComments = QStringLiteral("Works hard.")};
}

AttendanceSummaryPrintData attendance(QList<AttendanceSummaryStudentRow> rows) {
    return {.schoolName = QStringLiteral("Green Valley High School"),
            .className = QStringLiteral("Grade 7"),
            .section = QStringLiteral("B"),
            .fromDate = QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
            .toDate = QDateTime(QDate(2026, 3, 31), QTime(0, 0)),
            .workingDays = 22,
            .rows = std::move(rows)};
}

// The values are given by position, so their order must follow the fields of the row type.
// Absences are what remains: 4 days with 3 present and none late give 1 absence. The last count
// stays 0.
AttendanceSummaryStudentRow student(const QString& name, qint64 totalDays, qint64 present, qint64 late = 0) {
    return {name,
            QStringLiteral("01"),
            QStringLiteral("ADM-7"),
            totalDays,
            present,
            totalDays - present - late,
            late,
            0};
}

// Expects exactly one page, so documents that run on need their own checks. A failed check returns
// from this helper only; the calling test carries on, already marked as failed.
void verifyA4(const PdfProbe& probe, bool landscape = false) {
    QVERIFY(probe.isValid());
    QCOMPARE(probe.pageCount(), 1);
    const QSizeF size = probe.pageSize(0);
    // A4, 210 by 297 mm, in points of 1/72 inch; half a point is allowed for rounding.
    const QSizeF expected = landscape ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89);
    QVERIFY2(qAbs(size.width() - expected.width()) < 0.5 && qAbs(size.height() - expected.height()) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

} // namespace

class DocumentPrintingServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void receiptShowsTheRecord() {
        const PdfProbe probe(awaitTask(DocumentPrintingService().generateFeeReceiptPdf(receipt())));
        verifyA4(probe);
        const QString text = probe.allText();
        for (const char* expected :
             {"Green Valley High School",
              "Main Campus",
              "FEE PAYMENT RECEIPT",
              "Receipt Number:",
              "RCP-0042",
              "Invoice Number:",
              "Payment Date:",
              "03-Mar-2026 14:05",
              "Payment Method:",
              "Bank Transfer",
              "Student Name:",
              "Ayesha Khan",
              "Class & Section:",
              "Grade 7 (B)",
              "Billing Period:",
              "March 2026",
              "Payment Breakdown",
              "Item Description",
              "Amount (PKR)",
              "1,500.00",
              "250.50",
              "Subtotal:",
              "PKR 12,500.00",
              "Total Payable:",
              "Amount Paid:",
              "PKR 12,550.00",
              "Remaining Balance:",
              "-PKR 50.00",
              "Cashier / Accounts Officer",
              "Official Stamp / Authorized Seal",
              "This computerized receipt is valid subject to realization of cheque / payment. Vantora ERP."})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // Discount and fine are carried, not printed; nothing optional is printed either.
        QVERIFY(!text.contains(QStringLiteral("777.77")));
        QVERIFY(!text.contains(QStringLiteral("333.33")));
        QVERIFY(!text.contains(QStringLiteral("DUPLICATE")));
        QVERIFY(!text.contains(QStringLiteral("Notes:")));
        // The balance is 12,500 less 12,550, a credit of 50. Its minus sign stands before the
        // currency, and it is printed in black, not in red.
        QCOMPARE(probe.colorOf("PKR 12,550.00"), kGreen);
        QCOMPARE(probe.colorOf("-PKR 50.00"), QColor(Qt::black));
    }

    void receiptPrintsBannerNotesAndEmptyTables() {
        FeeReceiptPrintData data = receipt();
        data.isDuplicate = true;
        data.notes = QStringLiteral("Paid at the counter");
        // With no items the table still prints its heading.
        data.items.clear();
        const PdfProbe probe(DocumentPrintingService::feeReceiptPdf(data));
        verifyA4(probe);
        const QString text = probe.allText();
        QVERIFY(text.contains(QStringLiteral("DUPLICATE / REPRINT")));
        QCOMPARE(probe.colorOf("DUPLICATE / REPRINT"), kRed);
        QVERIFY(text.contains(QStringLiteral("Notes: Paid at the counter")));
        QVERIFY(text.contains(QStringLiteral("Item Description")));
        QVERIFY(!text.contains(QStringLiteral("Tuition Fee")));
    }

    void unknownValuesLeaveTheirLineOut() {
        FeeReceiptPrintData data = receipt();
        data.campusName.clear();
        // Without a section the class stands alone; the brackets must go together with the
        // section, or an empty pair would be left.
        data.section.clear();
        // A name outside the fonts' character set shows as marks, never vanishes.
        data.studentName = QString::fromUtf16(u"Ayesha \u062E\u0627\u0646");
        const QString text = PdfProbe(DocumentPrintingService::feeReceiptPdf(data)).allText();
        QVERIFY(!text.contains(QStringLiteral("Main Campus")));
        QVERIFY(!text.contains(QStringLiteral("()")));
        QVERIFY(text.contains(QStringLiteral("Grade 7")));
        // Each of the three Arabic letters turns into one question mark, so the length of the name
        // still shows.
        QVERIFY(text.contains(QStringLiteral("Ayesha ???")));
    }

    void invoiceTotalsBlock_data() {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("discountRow");
        QTest::addColumn<bool>("paidRow");
        QTest::newRow("nothing off, nothing paid") << "0"
                                                   << "0" << false << false;
        // A discount below zero counts as none: neither its row nor an amount for it may appear.
        QTest::newRow("negative discount") << "-300"
                                           << "0" << false << false;
        QTest::newRow("discount and part paid") << "300"
                                                << "1000" << true << true;
    }
    void invoiceTotalsBlock() {
        QFETCH(QString, discount);
        QFETCH(QString, paid);
        QFETCH(bool, discountRow);
        QFETCH(bool, paidRow);
        FeeInvoicePrintData data = invoice();
        // Only these two fields change. Subtotal, total and net due keep the values from
        // invoice(), so the same amounts are expected in every row, whatever the discount.
        data.discount = *Money::parse(discount);
        data.paidToDate = *Money::parse(paid);
        const PdfProbe probe(awaitTask(DocumentPrintingService().generateFeeInvoicePdf(data, false)));
        verifyA4(probe);
        const QString text = probe.allText();
        for (const char* expected :
             {"FEE INVOICE", "Invoice Number:", "INV-0101", "Issue Date:", "01-Mar-2026",
              "Due Date:", "10-Mar-2026", "Particulars", "Amount (PKR)", "3,300.00", "1,200.75",
              "Subtotal:", "PKR 4,500.75", "Total Payable:", "PKR 4,500.40",
              "Net Due Balance:", "Authorized Officer", "Accountant Signature"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        QCOMPARE(text.contains(QStringLiteral("Discount / Concession:")), discountRow);
        // The record holds the discount as a positive amount; the minus sign is added in print.
        QCOMPARE(text.contains(QStringLiteral("-PKR 300.00")), discountRow);
        QCOMPARE(text.contains(QStringLiteral("Paid to Date:")), paidRow);
        QCOMPARE(text.contains(QStringLiteral("PKR 1,000.00")), paidRow);
        QCOMPARE(probe.colorOf("PKR 4,500.40"), QColor(Qt::black));
        QVERIFY(probe.draws("PKR 4,500.40"));
    }

    void invoiceBankBox() {
        FeeInvoicePrintData data = invoice();
        data.notice = QStringLiteral("Late fee applies after the due date.");
        QString text = PdfProbe(DocumentPrintingService::feeInvoicePdf(data, false)).allText();
        QVERIFY(text.contains(QStringLiteral("Bank Deposit Instructions:")));
        QVERIFY(text.contains(
            QString::fromUtf16(u"Bank: City Bank \u00B7 A/C: 0011223344 \u00B7 IBAN: PK00CITY0011223344")));
        QVERIFY(text.contains(QStringLiteral("Notice: Late fee applies after the due date.")));

        // The box depends on the bank name alone: a missing account number or IBAN is shown as N/A
        // and does not remove the box.
        data.accountNumber.reset();
        data.iban.reset();
        text = PdfProbe(DocumentPrintingService::feeInvoicePdf(data, false)).allText();
        QVERIFY(text.contains(QString::fromUtf16(u"Bank: City Bank \u00B7 A/C: N/A \u00B7 IBAN: N/A")));

        // Without a bank there is no box, and so no notice.
        data.bankName.reset();
        text = PdfProbe(DocumentPrintingService::feeInvoicePdf(data, false)).allText();
        QVERIFY(!text.contains(QStringLiteral("Bank Deposit Instructions:")));
        QVERIFY(!text.contains(QStringLiteral("Late fee")));
    }

    void challanPrintsThreeCopies() {
        FeeInvoicePrintData data = invoice();
        data.accountNumber.reset();
        data.notice = QStringLiteral("Late fee applies.");
        // The second argument selects the challan, a landscape page with three copies side by side
        // in the data, in place of the portrait invoice.
        const PdfProbe probe(DocumentPrintingService::feeInvoicePdf(data, true));
        verifyA4(probe, true);
        const QString text = probe.allText();
        const qsizetype bank = text.indexOf(QStringLiteral("BANK COPY"));
        const qsizetype school = text.indexOf(QStringLiteral("SCHOOL COPY"));
        const qsizetype student = text.indexOf(QStringLiteral("STUDENT COPY"));
        // A missing title gives -1. Since the first position must be 0 or more and each later one
        // greater, this line also proves that all three are there.
        QVERIFY(bank >= 0 && bank < school && school < student);
        // Challan amounts are rounded to whole units: 4,500.40 prints as 4,500 and 1,200.75 as
        // 1,201. At least three finds are asked for, not exactly three, because a text may occur
        // more than once on a copy.
        for (const char* each : {"Challan #:", "INV-0101", "Due Date:", "10-Mar-2026", "Student:", "Adm #:",
                                 "Class:", "Grade 7 (B)", "Month:", "Payable by Due Date:", "PKR 4,500",
                                 "1,201", "3,300", "Late fee applies.", "Depositor Sig.", "Bank Teller Sig."})
            QVERIFY2(probe.count(QLatin1String(each)) >= 3, each);
        // The account number was cleared above, yet the bank line stays on each copy.
        QCOMPARE(probe.count(QString::fromUtf16(u"City Bank \u00B7 A/C:")), 3);
        // The exact amounts, the issue date and the IBAN belong to the A4 invoice only and must
        // not reach the challan.
        QVERIFY(!text.contains(QStringLiteral("4,500.40")));
        QVERIFY(!text.contains(QStringLiteral("1,200.75")));
        QVERIFY(!text.contains(QStringLiteral("01-Mar-2026")));
        QVERIFY(!text.contains(QStringLiteral("IBAN")));
        QVERIFY(!text.contains(QStringLiteral("Net Due")));
        QCOMPARE(probe.colorOf("Late fee applies."), kRed);

        // A notice without a bank still prints on every copy.
        data.bankName.reset();
        // Unlike on the A4 invoice, where the notice sits in the bank box and goes with it, here
        // the notice does not need a bank.
        const PdfProbe noBank(DocumentPrintingService::feeInvoicePdf(data, true));
        QCOMPARE(noBank.count(QStringLiteral("Late fee applies.")), 3);
        QCOMPARE(noBank.count(QStringLiteral("A/C:")), 0);
    }

    // A cancelled or settled invoice prints its mark and nothing payable, on the invoice and on every
    // copy of the challan, and no late-fee notice or bank instructions that would invite a payment.
    void anInvoiceNothingIsPayableOnSaysSo_data() {
        QTest::addColumn<InvoiceStanding>("standing");
        QTest::addColumn<QString>("mark");
        QTest::newRow("cancelled") << InvoiceStanding::Cancelled
                                   << QString::fromUtf16(u"CANCELLED \u2014 NOT PAYABLE");
        QTest::newRow("paid") << InvoiceStanding::Paid << QString::fromUtf16(u"PAID \u2014 NOTHING PAYABLE");
    }
    void anInvoiceNothingIsPayableOnSaysSo() {
        QFETCH(InvoiceStanding, standing);
        QFETCH(QString, mark);
        FeeInvoicePrintData data = invoice();
        data.standing = standing;
        data.notice = std::nullopt;
        // The record still names a bank and a net due of 4,500.40, so whatever is missing below is
        // missing because of the standing alone.
        const QString a4 = PdfProbe(DocumentPrintingService::feeInvoicePdf(data, false)).allText();
        QVERIFY2(a4.contains(mark), qPrintable(a4));
        QVERIFY(a4.contains(QStringLiteral("Net Due Balance:")));
        QVERIFY(a4.contains(QStringLiteral("Nothing payable")));
        QVERIFY(!a4.contains(QStringLiteral("Bank Deposit Instructions:")));
        const PdfProbe challan(DocumentPrintingService::feeInvoicePdf(data, true));
        QCOMPARE(challan.count(mark), 3);
        // The label stays on all three copies; only the amount beside it gives way to the words.
        QCOMPARE(challan.count(QStringLiteral("Payable by Due Date:")), 3);
        QVERIFY(!challan.allText().contains(QStringLiteral("PKR 4,500")));
        QCOMPARE(challan.colorOf("Nothing"), standing == InvoiceStanding::Paid ? kGreen : kRed);
    }

    void resultCardTotals() {
        // The obtained marks add up to 95.6 + 40 + 32.9 + 100 + 181.5 = 450 out of 500, which is
        // 90 percent. History is above its maximum of 100 and is still counted in full; capped at
        // 100 it would bring the total down to 368.5.
        const QList<ExamSubjectResult> subjects = {
            {QStringLiteral("Mathematics"), 100, 40, 95.6, QStringLiteral("A+"), QStringLiteral("Excellent")},
            {QStringLiteral("English"), 100, 40, 40, QStringLiteral("B"), QStringLiteral("Passed")},
            {QStringLiteral("Urdu"), 100, 33, 32.9, QStringLiteral("F"), QStringLiteral("Retake")},
            {QStringLiteral("Science"), 100, 40, 100, QStringLiteral("A+"), {}},
            {QStringLiteral("History"), 100, 40, 181.5, QStringLiteral("A+"), {}},
        };
        const ExamResultCardPrintData data = resultCard(subjects);
        QCOMPARE(data.totalMaxMarks(), 500.0);
        QCOMPARE(data.totalObtainedMarks(), 450.0);
        QCOMPARE(data.percentage(), 90.0);
        const PdfProbe probe(awaitTask(DocumentPrintingService().generateExamResultCardPdf(data)));
        verifyA4(probe);
        const QString text = probe.allText();
        for (const char* expected :
             {"EXAMINATION RESULT CARD",
              "Mid-Term 2026",
              "Session: 2025-2026",
              "Student Name:",
              "Roll Number:",
              "Admission #:",
              "Class & Section:",
              "Subject-wise Performance",
              "Max Marks",
              "Passing",
              "Obtained",
              "Grade",
              "Remarks",
              "Total Marks",
              "500",
              "450",
              "Teacher Comments & Observations:",
              "Works hard.",
              "Overall Percentage:",
              "Final Grade:",
              "Class Teacher",
              "Controller of Examinations",
              "Principal / Headmistress",
              "Grading System: A+ (90%+), A (80-89%), B (70-79%), C (60-69%), D (50-59%), F (<50%)."})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // The percentage is printed in two places. The grading legend does not add to the count,
        // because it says 90% without a decimal.
        QCOMPARE(probe.count(QStringLiteral("90.0%")), 2);
        // Whole marks, rounded: 95.6 prints 96, 32.9 prints 33.
        QVERIFY(probe.draws("96"));
        // Obtained marks equal to the passing marks are not red.
        QCOMPARE(probe.colorsOf("40"), QList<QColor>(5, Qt::black));
        // 32.9 is below the passing 33 even though both print 33.
        QCOMPARE(probe.colorsOf("33"), (QList<QColor>{Qt::black, kRed}));
    }

    void resultCardWithoutMarks() {
        // No subjects, or a maximum of 0, give 0 percent in place of a division by zero; the 5
        // marks obtained in the second case do not change that.
        QCOMPARE(resultCard({}).percentage(), 0.0);
        QCOMPARE(resultCard({{QStringLiteral("Art"), 0, 0, 5, {}, {}}}).percentage(), 0.0);
        // A result above the maximum is not cut down to 100.
        QCOMPARE(resultCard({{QStringLiteral("Art"), 100, 40, 110, {}, {}}}).percentage(), 110.0);
        const PdfProbe probe(DocumentPrintingService::examResultCardPdf(resultCard({})));
        verifyA4(probe);
        QVERIFY(probe.allText().contains(QStringLiteral("Subject")));
        QVERIFY(probe.allText().contains(QStringLiteral("Total Marks")));
        QCOMPARE(probe.count(QStringLiteral("0.0%")), 2);
    }

    void attendanceFiguresAndColours() {
        // The rows sit on both sides of the colour limit. Present and late days over all days give
        // 1/1 = 100%, 0/1 = 0%, 3/4 = 75% and 749/1000 = 74.9%; the last student has no days and
        // so no percentage.
        const PdfProbe probe(awaitTask(DocumentPrintingService().generateAttendanceSummaryPdf(attendance({
            student(QStringLiteral("Late"), 1, 0, 1),
            student(QStringLiteral("Absent"), 1, 0),
            student(QStringLiteral("Three"), 4, 3),
            student(QStringLiteral("Almost"), 1000, 749),
            student(QStringLiteral("Unknown"), 0, 0),
        }))));
        verifyA4(probe);
        const QString text = probe.allText();
        for (const char* expected :
             {"Green Valley High School", "Attendance Analytics & Summary Report", "Class: Grade 7 (B)",
              "Period: 01-Mar-2026 to 31-Mar-2026", "Working Days", "22", "Total Students",
              "Average Attendance", "Roll #", "Admission #", "Student Name", "Present", "Absent", "Late",
              "Leave", "Attendance %", "Vantora School ERP", "Page 1 of 1"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        QVERIFY(!probe.draws("Lev"));
        // A late day is a day attended: the late student is at 100%, in green.
        QCOMPARE(probe.count(QStringLiteral("100.0%")), 1);
        QCOMPARE(probe.colorOf("100.0%"), kGreen);
        QCOMPARE(probe.colorOf("0.0%"), kRed);
        // The limit itself is green: 75.0% passes and 74.9% does not.
        QCOMPARE(probe.colorOf("75.0%"), kGreen);
        QCOMPARE(probe.colorOf("74.9%"), kRed);
        // The mean of the rows that have days: (100 + 0 + 75 + 74.9) / 4; the row without days is
        // neither averaged nor counted among the students.
        QVERIFY(text.contains(QStringLiteral("62.5%")));
        // These match a whole printed text, not a part of one: 75.0% contains a 5, yet a drawn "5"
        // must not be found. It would appear if the student without days were counted.
        QVERIFY(probe.draws("4"));
        QVERIFY(!probe.draws("5"));
        // Stands in for the percentage of the student who has no days.
        QVERIFY(probe.draws("-"));
    }

    void attendanceAverageIsTheMeanOfRows_data() {
        QTest::addColumn<QList<AttendanceSummaryStudentRow>>("rows");
        QTest::addColumn<QString>("average");
        // With nobody to average the figure is 0% without a decimal, which sets it apart from a
        // real average of zero in the next row.
        QTest::newRow("no rows") << QList<AttendanceSummaryStudentRow>{} << "0%";
        QTest::newRow("all absent") << QList{student(QStringLiteral("A"), 5, 0),
                                             student(QStringLiteral("B"), 5, 0)}
                                    << "0.0%";
        // Each student weighs the same however many days they have: (100 + 50) / 2 = 75. Pooling
        // the days would give 12 out of 22, about 54.5%.
        QTest::newRow("100 and 50") << QList{student(QStringLiteral("A"), 2, 2),
                                             student(QStringLiteral("B"), 20, 10)}
                                    << "75.0%";
    }
    void attendanceAverageIsTheMeanOfRows() {
        QFETCH(QList<AttendanceSummaryStudentRow>, rows);
        QFETCH(QString, average);
        const PdfProbe probe(DocumentPrintingService::attendanceSummaryPdf(attendance(rows)));
        QVERIFY(probe.draws(average.toLatin1()));
        // The average is green at any value, without the limit used for the rows. When all are
        // absent, the students' own 0.0% is red, so this relies on the probe finding the average
        // first.
        QCOMPARE(probe.colorOf(average.toLatin1()), kGreen);
        if (rows.isEmpty()) {
            QVERIFY(probe.allText().contains(QStringLiteral("Student Name")));
            QVERIFY(probe.allText().contains(QStringLiteral("Page 1 of 1")));
        }
    }

    void attendanceFlowsOverPages() {
        QList<AttendanceSummaryStudentRow> rows;
        // Padding to three digits keeps the names apart: "Student 4" would also be found inside
        // "Student 40", while "Student 004" occurs once.
        for (int i = 1; i <= 45; ++i)
            rows << student(QStringLiteral("Student %1").arg(i, 3, 10, QChar(u'0')), 20, 19);
        const PdfProbe probe(DocumentPrintingService::attendanceSummaryPdf(attendance(rows)));
        QCOMPARE(probe.pageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            const QString text = probe.text(page);
            QVERIFY(text.contains(QStringLiteral("Attendance Analytics & Summary Report")));
            QVERIFY(text.contains(QStringLiteral("Class: Grade 7 (B)")));
            QVERIFY(text.contains(QStringLiteral("Page %1 of 2").arg(page + 1)));
        }
        // The title and class line are repeated on each page, but the table heading is printed on
        // the first page only.
        QCOMPARE(probe.count(QStringLiteral("Student Name")), 1);
        QVERIFY(probe.text(0).contains(QStringLiteral("Student Name")));
        for (int i = 1; i <= 45; ++i)
            QCOMPARE(probe.count(QStringLiteral("Student %1").arg(i, 3, 10, QChar(u'0'))), 1);
        // The last student has to land on the second page, so it is the rows that flow over and
        // not just the footer.
        QVERIFY(probe.text(1).contains(QStringLiteral("Student 045")));
    }

    void usesStandardFontsOnly() {
        // Reads the PDF source itself, so the checks depend on the order of the keys and on the
        // line breaks between them.
        const QByteArray bytes = DocumentPrintingService::feeReceiptPdf(receipt());
        QVERIFY(
            bytes.contains("/Type /Font\n/BaseFont /Helvetica\n/Subtype /Type1\n/Encoding /WinAnsiEncoding"));
        QVERIFY(bytes.contains(
            "/Type /Font\n/BaseFont /Helvetica-Bold\n/Subtype /Type1\n/Encoding /WinAnsiEncoding"));
        // The line feed is part of the search so that a longer type name beginning with /Font
        // would not be counted.
        QCOMPARE(bytes.count("/Type /Font\n"), 2);
        // Helvetica and Helvetica-Bold are among the standard PDF fonts that a viewer supplies, so
        // no font data has to be embedded.
        QVERIFY(!bytes.contains("/FontFile"));
        QVERIFY(!bytes.contains("/FontDescriptor"));
    }

    void isRegisteredAsAService() {
        // The locator is one shared instance; it is emptied first so that only what
        // configureDependencies registers is seen, and emptied again at the end.
        ServiceLocator::instance().reset();
        configureDependencies();
        QVERIFY(ServiceLocator::instance().isRegistered<DocumentPrintingService>());
        // Registration alone must not build the service. The first sl call does, and the second
        // has to return the same object, which the equal addresses show.
        QVERIFY(!ServiceLocator::instance().hasInstance<DocumentPrintingService>());
        QCOMPARE(&sl<DocumentPrintingService>(), &sl<DocumentPrintingService>());
        ServiceLocator::instance().reset();
    }
};

QTEST_MAIN(DocumentPrintingServiceTest)
#include "tst_DocumentPrintingService.moc"
