/*
 * Pins the exact CSV text produced for invoices, payments, receivables and the financial summary,
 * and checks that a sheet can be read back. Models are filled by hand or parsed from JSON,
 * exported, and compared as whole texts or by line. The cell rules are tested on their own first,
 * and the sheets then show the same rules at work inside full rows. The last test sends a table
 * through the writer and the reader together.
 */
#include "features/fees/services/FinancialCsvReader.h"
#include "features/fees/services/FinancialExportService.h"

#include <QTest>

namespace {
using Json = nlohmann::ordered_json;
// Passed to the JSON parser as the current time; the payment below has its own date, so 2025-03-02
// is exported and not this day.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 0));

// The amounts agree: 1500.00 less 250.50 paid leaves 1249.50. The quotes in the name and the
// formula in the notes make each exported row go through the cell rules; discount and tax stay
// unset and export as 0.00.
FeeInvoiceModel invoice() {
    FeeInvoiceModel invoice;
    invoice.invoiceNumber = QStringLiteral("INV-1");
    invoice.studentNumber = QStringLiteral("R-7");
    invoice.studentName = QStringLiteral("Ali \"Jr\" Khan");
    invoice.issueDate = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    invoice.dueDate = QDateTime(QDate(2025, 3, 15), QTime(0, 0));
    invoice.subtotal = Money::fromMajor(1500);
    invoice.totalAmount = Money::fromMajor(1500);
    invoice.paidAmount = Money::fromMinor(25050);
    invoice.balance = Money::fromMinor(124950);
    invoice.status = InvoiceStatus::partiallyPaid;
    invoice.notes = QStringLiteral("=SUM(A1:A3)");
    return invoice;
}
} // namespace

class TestFinancialExportService : public QObject {
    Q_OBJECT
    FinancialExportService service;

private slots:
    void cells_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        // A spreadsheet would run a cell starting with "=" as a formula; the apostrophe in front
        // makes it text. Without a comma or quote in it, the cell needs no quoting.
        QTest::newRow("formula") << "=SUM(A1:A3)"
                                 << "'=SUM(A1:A3)";
        QTest::newRow("comma") << "paid, late"
                               << "\"paid, late\"";
        // Inner quotes are doubled, then the whole cell is quoted, so the field ends in three
        // quotes: two for the inner one and one that closes the cell.
        QTest::newRow("quote") << "Ali \"Jr\""
                               << "\"Ali \"\"Jr\"\"\"";
        // Joined from pieces because a plain C string would end at the NUL and the test would see
        // only "a".
        QTest::newRow("NUL kept") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                  << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    }
    void cells() {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(FinancialExportService::sanitizeCsvCell(value), field);
    }

    void invoicesSheet() {
        // With no invoices the header row is still written, ending in a line feed.
        QCOMPARE(
            service.exportInvoicesToCsv({}),
            QStringLiteral("Invoice Number,Student Roll #,Student Name,Issue Date,Due Date,Subtotal (PKR),"
                           "Discount (PKR),Tax (PKR),Total Amount (PKR),Paid Amount (PKR),"
                           "Outstanding Balance (PKR),Status,Notes\n"));
        // Splitting at line feeds works only because no cell of this invoice contains one; a
        // quoted cell may.
        const QStringList lines = service.exportInvoicesToCsv({invoice()}).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3); // header, one row, the text's final line feed
        QCOMPARE(lines[1],
                 QStringLiteral("INV-1,R-7,\"Ali \"\"Jr\"\" Khan\",2025-03-01,2025-03-15,1500.00,0.00,"
                                "0.00,1500.00,250.50,1249.50,Partially Paid,'=SUM(A1:A3)"));
    }

    void paymentsSheet() {
        const FeePaymentModel payment = FeePaymentModel::fromJson(
            Json::parse(
                R"({"payment_number":"PAY-9","invoice_number":"INV-1","student_name":"Sara",)"
                R"("amount":1250.5,"payment_date":"2025-03-02T10:00:00","payment_method":"bank_transfer",)"
                R"("status":"completed"})"),
            kNow);
        // The method code becomes a label and the status is put in capitals. The reference and
        // notes missing from the JSON leave empty cells, so the row keeps its nine columns.
        QCOMPARE(service.exportPaymentsToCsv({payment}),
                 QStringLiteral("Payment Number,Invoice Number,Student Name,Amount Paid (PKR),Payment Date,"
                                "Payment Method,Reference Number,Status,Notes\n"
                                "PAY-9,INV-1,Sara,1250.50,2025-03-02,Bank Transfer,,COMPLETED,\n"));
    }

    void receivablesSheet() {
        // The title begins with a dash, which is marked with an apostrophe just as "=" is.
        const QString empty = service.exportReceivablesToCsv({});
        QCOMPARE(empty,
                 QStringLiteral("'--- EXECUTIVE RECEIVABLES SUMMARY ---\n"
                                "Total Outstanding Balance (PKR),0.00\n"
                                "Total Overdue Balance (PKR),0.00\n"
                                "Total Unpaid Invoices Count,0\n"
                                "Aging 0 - 30 Days (PKR),0.00\n"
                                "Aging 31 - 60 Days (PKR),0.00\n"
                                "Aging 61 - 90 Days (PKR),0.00\n"
                                "Aging > 90 Days (PKR),0.00\n"
                                "\n"
                                "Invoice Number,Student Roll #,Student Name,Due Date,Total Amount (PKR),"
                                "Paid Amount (PKR),Balance Due (PKR),Status\n"));
        OutstandingReceivablesModel report;
        report.invoices = {invoice()};
        // Only the end is compared, so this checks the invoice row and leaves the totals above it
        // open.
        QVERIFY(service.exportReceivablesToCsv(report).endsWith(QStringLiteral(
            "INV-1,R-7,\"Ali \"\"Jr\"\" Khan\",2025-03-15,1500.00,250.50,1249.50,Partially Paid\n")));
    }

    void summarySheet() {
        // Only the net flow is set, and the sheet prints it as given without working it out from
        // the inflow and outflow.
        FinancialSummaryModel summary;
        summary.netCashFlow = Money::fromMajor(-1500);
        const QString text = service.exportFinancialSummaryToCsv(summary);
        QVERIFY(!text.startsWith(QChar(0xFEFF)));
        QVERIFY(!text.contains(QLatin1Char('\r')));
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 19); // 18 rows and the final line feed
        QCOMPARE(lines[0], QStringLiteral("'--- CONSOLIDATED EXECUTIVE FINANCIAL SUMMARY ---"));
        QCOMPARE(lines[1], QStringLiteral("Reporting Period Start,"));
        QCOMPARE(lines[3], QString());
        // A negative amount starts with a minus and so gets the apostrophe too; the positive one
        // below stays a plain number.
        QCOMPARE(lines[15], QStringLiteral("NET CASH FLOW (INFLOW - OUTFLOW),'-1500.00"));
        QCOMPARE(lines[17], QStringLiteral("UNCOLLECTED RECEIVABLES SNAPSHOT,0.00"));
        summary.netCashFlow = Money::fromMajor(1500);
        QCOMPARE(service.exportFinancialSummaryToCsv(summary).split(QLatin1Char('\n'))[15],
                 QStringLiteral("NET CASH FLOW (INFLOW - OUTFLOW),1500.00"));
    }

    // A sheet read back gives the encoded cells as single texts, blank rows dropped.
    void readsASheetBack() {
        // Line feed, comma and quotes in one cell: the reader must not end the row or the cell at
        // any of them while inside quotes.
        const QString cell = QStringLiteral("line one\nline, \"two\"");
        const CsvTable sheet = {{QStringLiteral("-title")},
                                {},
                                {cell, QStringLiteral("=1+1"), {}},
                                {QStringLiteral(" ")},
                                {QStringLiteral("a"), QStringLiteral("b")}};
        // Of five rows, the empty one and the one holding a single space are dropped, which leaves
        // three.
        const CsvTable rows = financialcsv::readRows(FinancialExportService::buildCsv(sheet));
        QCOMPARE(rows.size(), qsizetype(3));
        QStringList texts;
        for (const CsvRow& row : rows) {
            QStringList cells;
            for (const CsvCell& value : row)
                cells << value.text();
            texts << cells.join(u'|');
        }
        // The apostrophes stay, as reading does not undo the mark. The bar at the end of the
        // second text shows that its empty third cell was kept.
        QCOMPARE(texts, (QStringList{"'-title", cell + "|'=1+1|", "a|b"}));
        // A last row without its line feed still counts.
        QCOMPARE(financialcsv::readRows(QStringLiteral("x,\"y\"")).size(), qsizetype(1));
    }
};

QTEST_MAIN(TestFinancialExportService)
#include "tst_FinancialExportService.moc"
