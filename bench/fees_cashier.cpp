// The cashier's counter with a full invoice list. Target: 10,000 loaded invoices (half of them
// still owing) handed to the counter's queue until the page's next frame is painted offscreen, and
// the collection dialog opened over the same list with its invoice selector filled and painted,
// each under 50 ms (bench_fees_page's BM_InvoicesTabFirstPaint is the invoices tab's figure); a CSV
// preview of a 10,000-row receivables roster opened (dialog built, text set, first frame painted
// offscreen) under 100 ms.
#include "core/di/ServiceLocator.h"
#include "core/platform/LocalTimeZone.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/CollectFeeDialog.h"
#include "features/fees/presentation/CsvPreviewDialog.h"
#include "features/fees/presentation/FeeCollectTab.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/PosQueueModel.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/FeeReads.h"
#include "features/fees/services/FinancialExportService.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "support/BackendClient.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Kept even, because kInvoices / 2 is used below as the exact number of invoices still owing.
constexpr int kInvoices = 10000;
constexpr int kRosterRows = 10000;

// Odd invoices are paid in full and have a zero balance; even ones have 250,050 minor units paid
// of 15,000 major and still owe the rest. That makes exactly 5,000 of the 10,000 owing, mixed
// evenly through the list.
QList<FeeInvoiceModel> invoices() {
    QList<FeeInvoiceModel> list;
    list.reserve(kInvoices);
    const QDateTime issued(QDate(2026, 3, 1), QTime(0, 0));
    for (int i = 0; i < kInvoices; ++i) {
        FeeInvoiceModel invoice;
        invoice.id = QStringLiteral("inv-%1").arg(i);
        invoice.invoiceNumber = QStringLiteral("INV-2026-%1").arg(10000 + i);
        invoice.studentName = QStringLiteral("Student %1").arg(i);
        invoice.studentNumber = QStringLiteral("R-%1").arg(i);
        invoice.issueDate = issued;
        invoice.dueDate = issued.addDays(14);
        invoice.totalAmount = Money::fromMajor(15000);
        invoice.paidAmount = i % 2 ? invoice.totalAmount : Money::fromMinor(250050);
        invoice.balance = invoice.totalAmount - invoice.paidAmount;
        list.append(invoice);
    }
    return list;
}

// A page whose first loads answered with one owed invoice, showing the counter's tab.
struct Counter {
    // Declared before the page so that it is destroyed after it: the page's repositories send
    // their requests through this client.
    BackendClient net;
    std::unique_ptr<FeesPage> page;

    // The order matters: the answers are set and the services registered before the page is built,
    // because the page loads through them. The constructor returns only when the page is shown,
    // loaded and painted, so none of that is timed.
    Counter() {
        net.backend.on("GET", "/api/v1/fees/invoices/",
                       FakeResponse::json(200, R"([{"id":"i","invoice_number":"INV-0","balance":"1.00"}])"));
        net.backend.on("GET", "/api/v1/fees/payments/", FakeResponse::json(200, "[]"));
        // The factories run later, after this constructor's locals are gone, so they capture plain
        // pointers to the members of net by value.
        DioClient* client = &net.client;
        SecureStorageService* storage = &net.storage;
        ServiceLocator& locator = ServiceLocator::instance();
        // Drops what an earlier fixture registered; those factories point to that fixture's own
        // client and storage.
        locator.reset();
        locator.registerLazySingleton<FeeRemoteRepository>(
            [client] { return std::make_unique<FeeRemoteRepository>(*client); });
        locator.registerLazySingleton<TransactionOutcomeVerifier>(
            [client] { return std::make_unique<TransactionOutcomeVerifier>(*client); });
        locator.registerLazySingleton<PaymentIntentRegistry>(
            [storage] { return std::make_unique<PaymentIntentRegistry>(*storage); });
        locator.registerLazySingleton<ReceiptPrintingService>(
            [] { return std::make_unique<ReceiptPrintingService>(); });
        page = std::make_unique<FeesPage>();
        page->resize(1280, 800);
        page->show();
        // A window that is not exposed would not be painted, and the repaints below would measure
        // nothing, so the program stops here.
        if (!QTest::qWaitForWindowExposed(page.get()))
            qFatal("the fees page was not shown");
        page->tabs()->setCurrentIndex(FeesPage::CollectFeeTab);
        // Waits up to 10 seconds until neither read is running. An answer arriving later would
        // refresh the page in the middle of a timed iteration.
        if (!QTest::qWaitFor(
                [this] {
                    return !page->reads().invoices()->isReading() && !page->reads().payments()->isReading();
                },
                10000))
            qFatal("the fees page did not load");
        page->repaint();
    }
};

void BM_PosQueueFirstPaint(benchmark::State& state) {
    Counter fixture;
    const QList<FeeInvoiceModel> list = invoices();
    PosQueueModel* model = fixture.page->collectTab()->model();
    for (auto _ : state) {
        // repaint() paints before it returns, where update() would only queue the work, so the
        // time covers both filling the queue and drawing it.
        model->setInvoices(list);
        fixture.page->repaint();
        state.PauseTiming();
        // Goes back to the single loaded invoice and paints it off the clock, so each iteration
        // starts from the same short queue. The dereference relies on the page's invoice read
        // having a value.
        model->setInvoices(*fixture.page->reads().invoices()->value());
        fixture.page->repaint();
        state.ResumeTiming();
    }
    state.counters["queued"] = kInvoices / 2;
}
BENCHMARK(BM_PosQueueFirstPaint)->Unit(benchmark::kMillisecond);

void BM_CollectDialogRosterOpen(benchmark::State& state) {
    Counter fixture;
    // Already in its succeeded state before the dialog sees it, so opening measures the filling of
    // the selector and no loading.
    ReadState<QList<FeeInvoiceModel>> list;
    list.succeed(list.begin(), invoices());
    FeeRemoteRepository& fees = sl<FeeRemoteRepository>();
    for (auto _ : state) {
        QPointer<CollectFeeDialog> dialog =
            new CollectFeeDialog(fixture.page.get(), &list, std::nullopt, fees);
        // open() returns at once, where exec() would wait for the user and stop the loop.
        dialog->open();
        fixture.page->window()->repaint();
        state.PauseTiming();
        // Checks that only the owing half is offered: 5,000 of 10,000. A selector with fewer
        // entries would be quicker and make the figure meaningless.
        if (dialog->invoiceSelector()->count() != kInvoices / 2)
            qFatal("the selector lost invoices");
        dialog->reject();
        // No event loop runs between iterations, so a deletion posted by closing the dialog would
        // stay pending. Sending it here keeps old dialogs from piling up under the page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fixture.page->repaint();
        state.ResumeTiming();
    }
    state.counters["listed"] = kInvoices / 2;
}
BENCHMARK(BM_CollectDialogRosterOpen)->Unit(benchmark::kMillisecond);

// Unlike invoices(), each row still owes money. Due dates cycle over 90 days, from 15 March to 12
// June 2026, and every third invoice is partially paid while the others are overdue.
OutstandingReceivablesModel largeRoster() {
    OutstandingReceivablesModel report;
    report.totalInvoicesCount = kRosterRows;
    const QDateTime due(QDate(2026, 3, 15), QTime(0, 0));
    for (int i = 0; i < kRosterRows; ++i) {
        FeeInvoiceModel invoice;
        invoice.invoiceNumber = QStringLiteral("INV-2026-%1").arg(10000 + i);
        // The comma inside the name is deliberate data: the CSV writer meets its own separator
        // within a cell on each row.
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
    // Exported once before the loop, so the time is that of the preview and not of producing the
    // text.
    const QString csv = FinancialExportService().exportReceivablesToCsv(largeRoster());
    for (auto _ : state) {
        CsvPreviewDialog* dialog =
            CsvPreviewDialog::show(&window, QStringLiteral("outstanding_receivables_aging.csv"), csv);
        window.repaint();
        state.PauseTiming();
        // The document has one block per line, and the text may hold heading lines besides the
        // rows, so the check is for at least 10,000 and not for equality.
        if (dialog->textView()->document()->blockCount() < kRosterRows)
            qFatal("the preview does not hold the whole roster");
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.repaint();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRosterRows;
    // The size in UTF-8 bytes, in units of 1,024, to be read beside the time.
    state.counters["kB"] = double(csv.toUtf8().size()) / 1024.0;
}
BENCHMARK(BM_CsvPreviewOfTenThousandRowsOpened)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Done before any benchmark builds a QDateTime, since the dates above are in local time.
    pinLocalTimeZone();
    // Has to come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept, so the run can also be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The services are released while the application object still exists; it is destroyed when
    // main returns.
    ServiceLocator::instance().reset();
    return 0;
}
