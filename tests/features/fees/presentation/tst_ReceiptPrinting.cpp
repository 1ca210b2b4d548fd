/*
 * Checks that fee receipts are laid out with the right text and page size, and that printing them
 * reports its outcome properly. The layout tests build PDF bytes from sample values and read them
 * back through a probe. The printing tests replace the platform's printer choice with a function
 * that sends the job to a PDF file, so no dialog or real printer is involved. That replacement
 * lives in state shared by the whole process, so it is saved before a test and put back after it.
 */
#include "core/network/ApiConstants.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/FeeDocumentRecords.h"
#include "features/fees/services/ReceiptDocuments.h"
#include "features/productivity/presentation/printing/PdfPrinter.h"
#include "support/AwaitTask.h"
#include "support/PdfProbe.h"
#include "ui/widgets/SnackBar.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An empty className stands for a payment without a class. The other values stay fixed, so a
// difference between two receipts built from this can come only from what the caller changed.
ReceiptPrintValues values(const QString& className = QStringLiteral("Grade 5")) {
    return ReceiptPrintValues{
        .cashierName = QStringLiteral("Amina Raza"),
        .className = className,
        .paymentDate = QDateTime(QDate(2026, 3, 5), QTime(14, 30)),
        .paymentMethodLabel = QStringLiteral("Bank Transfer"),
        .paymentNumber = QStringLiteral("PAY-1"),
        .amount = Money::fromMajor(12500),
        .schoolName = QStringLiteral("North School"),
        .studentName = QStringLiteral("Sara Khan"),
        .studentNumber = QStringLiteral("R-17"),
    };
}

// Holds the same number, student, amount and date as values(), but sets no cashier and no class,
// which the reprint test relies on.
FeePaymentModel recordedPayment() {
    FeePaymentModel payment;
    payment.id = QStringLiteral("p1");
    payment.paymentNumber = QStringLiteral("PAY-1");
    payment.invoiceNumber = QStringLiteral("INV-1");
    payment.studentName = QStringLiteral("Sara Khan");
    payment.amount = Money::fromMajor(12500);
    payment.paymentDate = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
    payment.paymentMethod = PaymentMethod::bankTransfer;
    return payment;
}

} // namespace

class ReceiptPrintingTest : public QObject {
    Q_OBJECT

    PdfPrinter::Platform m_saved;
    // Holds the printed PDFs and is removed with the test object; each data row writes a file
    // named after its own job.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // QTest runs init and cleanup around each data row too, and cleanup also runs after a failed
    // check, so a replaced printer choice cannot leak into the next test.
    void init() { m_saved = PdfPrinter::platform(); }
    void cleanup() { PdfPrinter::platform() = m_saved; }

    void thermalReceiptIsAsTallAsItsContent() {
        const PdfProbe withClass(receiptdocuments::thermalReceipt(values()));
        QCOMPARE(withClass.pageCount(), 1);
        QVERIFY(qAbs(withClass.pageSize(0).width() - 226.77) < 0.01);
        const QString text = withClass.allText();
        // The values are formatted on the way: 12500 major units print as "PKR 12,500.00" and
        // "Bank Transfer" in capitals. QVERIFY2 names the text that was not found.
        for (const char* expected :
             {"FEE PAYMENT RECEIPT", "PKR 12,500.00", "BANK TRANSFER", "05-Mar-2026 14:30",
              "Class:", "Grade 5", "Cashier: Amina Raza", "Student No:", "R-17"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        QVERIFY(text.contains(QStringLiteral("Recorded on ") + ApiConstants::cloudHost()));
        QVERIFY(!text.contains(QStringLiteral("Offline"), Qt::CaseInsensitive));

        // No class: its line is left out and the page is shorter; a longer heading makes it taller.
        const PdfProbe withoutClass(receiptdocuments::thermalReceipt(values(QString())));
        QVERIFY(!withoutClass.allText().contains("Class:"));
        // Heights are compared with each other, not with fixed numbers, so a change of font or
        // spacing need not break the test.
        QVERIFY(withoutClass.pageSize(0).height() < withClass.pageSize(0).height());
        ReceiptPrintValues longName = values();
        longName.schoolName = QStringLiteral("The Northern Grammar and Science School of the Valley");
        QVERIFY(PdfProbe(receiptdocuments::thermalReceipt(longName)).pageSize(0).height() >
                withClass.pageSize(0).height());
    }

    void voucherIsOneA4Page() {
        const PdfProbe voucher(receiptdocuments::a4Voucher(values()));
        QCOMPARE(voucher.pageCount(), 1);
        // PDF sizes are in points, 72 to the inch: A4 is 210 by 297 mm, and 210 / 25.4 * 72 gives
        // 595.28.
        QVERIFY(qAbs(voucher.pageSize(0).width() - 595.28) < 0.01);
        QVERIFY(qAbs(voucher.pageSize(0).height() - 841.89) < 0.01);
        const QString text = voucher.allText();
        QCOMPARE(voucher.count("PKR 12,500.00"), 2);
        for (const char* expected :
             {"Official Fee Collection Receipt", "Receipt #: PAY-1", "Payment Mode: BANK TRANSFER",
              "Class: Grade 5", "Student Number: R-17", "Total Amount Paid",
              "Cashier / Accountant (Amina Raza)", "Parent / Depositor Signature"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        QVERIFY(!text.contains("Admission")); // the number printed is the student number
        QVERIFY(!PdfProbe(receiptdocuments::a4Voucher(values(QString()))).allText().contains("Class:"));
        // A payment recorded online is no queued offline receipt.
        for (const char* wrong : {"offline", "SQLite", "queued"})
            QVERIFY2(!text.contains(QLatin1String(wrong), Qt::CaseInsensitive), wrong);
    }

    void reprintNamesTheSchoolAndNoClass() {
        // The payment carries no cashier, so the receipt falls back to "Cashier Desk"; the empty
        // second text is the class, whose line must then be left out.
        const ReceiptPrintValues reprint =
            feedocuments::reprintValues(recordedPayment(), {QStringLiteral("North School"), QString()});
        const QString text = PdfProbe(receiptdocuments::thermalReceipt(reprint)).allText();
        QVERIFY(text.contains("North School"));
        QVERIFY(text.contains("Cashier: Cashier Desk"));
        QVERIFY(!text.contains("Class:"));
        QVERIFY(!text.contains("Standard"));
    }

    void printsEachReceiptAtItsOwnSize_data() {
        QTest::addColumn<bool>("thermal");
        QTest::addColumn<QString>("jobName");
        QTest::newRow("thermal") << true << "Thermal_Receipt_PAY-1";
        QTest::newRow("voucher") << false << "Voucher_PAY-1";
    }
    void printsEachReceiptAtItsOwnSize() {
        QFETCH(bool, thermal);
        QFETCH(QString, jobName);
        const QString output = m_dir.filePath(jobName + ".pdf");
        QString printedJob;
        // Captures locals by reference, which holds because awaitTask finishes the print before
        // this function returns. The job name is read here since it must be set before the printer
        // is chosen.
        PdfPrinter::platform().choosePrinter = [&](QPrinter& printer, QWidget*) {
            printedJob = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            // At 72 dots per inch one printer dot is one point, so the page size read back
            // compares directly with the built one.
            printer.setResolution(72);
            return true;
        };
        QWidget window;
        window.resize(800, 600);
        window.show();
        ReceiptPrintingService service;
        const bool printed = thermal ? awaitTask(service.printThermalReceipt(&window, values()))
                                     : awaitTask(service.printA4Voucher(&window, values()));
        QVERIFY(printed);
        QCOMPARE(printedJob, jobName);
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PdfProbe probe(file.readAll());
        QCOMPARE(probe.pageCount(), 1);
        // A printer page has whole points; the receipt is not spread over an A4 sheet.
        const QSizeF built = PdfProbe(thermal ? receiptdocuments::thermalReceipt(values())
                                              : receiptdocuments::a4Voucher(values()))
                                 .pageSize(0);
        // Rounding to whole points moves a side by less than one: 226.77 may become 226 or 227.
        QVERIFY(qAbs(probe.pageSize(0).width() - built.width()) <= 1);
        QVERIFY(qAbs(probe.pageSize(0).height() - built.height()) <= 1);
        QVERIFY(!SnackBar::current(&window));
    }

    void aFailedPrintIsReportedNotThrown() {
        // Returns true, so the choice succeeds and the failure comes later, when the output file
        // cannot be opened in a folder that does not exist.
        PdfPrinter::platform().choosePrinter = [](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QStringLiteral("/nonexistent-folder/receipt.pdf"));
            return true;
        };
        QWidget window;
        window.resize(800, 600);
        window.show();
        ReceiptPrintingService service;
        QVERIFY(!awaitTask(service.printThermalReceipt(&window, values())));
        SnackBar* bar = SnackBar::current(&window);
        // Ends the test here if no bar is shown, before the pointer is used below.
        QVERIFY(bar);
        QCOMPARE(bar->kind(), SnackBar::Kind::Error);
        QCOMPARE(bar->message(),
                 QStringLiteral("Failed to print receipt: the printer could not be started."));

        // A cancelled choice of printer is no failure.
        bar->dismiss();
        // The error bar was dismissed first, so a bar found after this print could come only from
        // the cancelled one.
        PdfPrinter::platform().choosePrinter = [](QPrinter&, QWidget*) { return false; };
        QVERIFY(!awaitTask(service.printA4Voucher(&window, values())));
        QVERIFY(!SnackBar::current(&window));
    }
};

QTEST_MAIN(ReceiptPrintingTest)
#include "tst_ReceiptPrinting.moc"
