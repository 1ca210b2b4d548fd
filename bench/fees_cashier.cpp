// The fees page's cashier screens. Target: a CSV preview of a 10,000-row receivables roster opened
// (dialog built, text set, first frame painted offscreen) under 100 ms.
#include "core/platform/LocalTimeZone.h"
#include "features/fees/presentation/CsvPreviewDialog.h"
#include "features/fees/services/FinancialExportService.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRosterRows = 10000;

OutstandingReceivablesModel largeRoster() {
    OutstandingReceivablesModel report;
    report.totalInvoicesCount = kRosterRows;
    const QDateTime due(QDate(2026, 3, 15), QTime(0, 0));
    for (int i = 0; i < kRosterRows; ++i) {
        FeeInvoiceModel invoice;
        invoice.invoiceNumber = QStringLiteral("INV-2026-%1").arg(10000 + i);
        invoice.studentName = QStringLiteral("Student %1, Class %2").arg(i).arg(i % 12);
        invoice.studentNumber = QStringLiteral("R-%1").arg(i);
        invoice.dueDate = due.addDays(i % 90);
        invoice.totalAmount = Money::fromMajor(15000);
        invoice.paidAmount = Money::fromMinor(250050);
        invoice.balance = invoice.totalAmount - invoice.paidAmount;
        invoice.status = i % 3 ? InvoiceStatus::overdue : InvoiceStatus::partiallyPaid;
        report.invoices.append(invoice);
    }
    return report;
}

void BM_CsvPreviewOfTenThousandRowsOpened(benchmark::State& state) {
    QWidget window;
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was not shown");
    const QString csv = FinancialExportService().exportReceivablesToCsv(largeRoster());
    for (auto _ : state) {
        CsvPreviewDialog* dialog =
            CsvPreviewDialog::show(&window, QStringLiteral("outstanding_receivables_aging.csv"), csv);
        window.repaint();
        state.PauseTiming();
        if (dialog->textView()->document()->blockCount() < kRosterRows)
            qFatal("the preview does not hold the whole roster");
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.repaint();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRosterRows;
    state.counters["kB"] = double(csv.toUtf8().size()) / 1024.0;
}
BENCHMARK(BM_CsvPreviewOfTenThousandRowsOpened)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
