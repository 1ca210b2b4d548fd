// The fees page's invoices tab with a full list. Target: 10,000 invoices handed to the tab until
// the first frame of the page is painted offscreen, under 50 ms and within 3x a plain QListView
// over a QStringListModel of 10,000 lines painted the same way.
#include "core/di/ServiceLocator.h"
#include "core/platform/LocalTimeZone.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/FeeInvoiceListModel.h"
#include "features/fees/presentation/FeeInvoicesTab.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "support/BackendClient.h"

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kInvoices = 10000;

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
        invoice.paidAmount = Money::fromMinor(250050);
        invoice.balance = invoice.totalAmount - invoice.paidAmount;
        invoice.status = i % 2 ? InvoiceStatus::paid : InvoiceStatus::partiallyPaid;
        list.append(invoice);
    }
    return list;
}

// A page whose first loads answered with one invoice, so its tab shows rows; every run hands the
// tab 10,000 others and paints the page.
struct Page {
    BackendClient net;
    std::unique_ptr<FeesPage> page;

    Page() {
        net.backend.on("GET", "/api/v1/fees/invoices/",
                       FakeResponse::json(200, R"([{"id":"i","invoice_number":"INV-0","balance":"1.00"}])"));
        net.backend.on("GET", "/api/v1/fees/payments/", FakeResponse::json(200, "[]"));
        DioClient* client = &net.client;
        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        locator.registerLazySingleton<FeeRemoteRepository>(
            [client] { return std::make_unique<FeeRemoteRepository>(*client); });
        locator.registerLazySingleton<ReceiptPrintingService>(
            [] { return std::make_unique<ReceiptPrintingService>(); });
        page = std::make_unique<FeesPage>();
        page->resize(1280, 800);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            qFatal("the fees page was not shown");
        if (!QTest::qWaitFor(
                [this] { return !page->state().invoicesLoading && !page->state().paymentsLoading; }, 10000))
            qFatal("the fees page did not load");
        page->repaint();
    }
};

void BM_InvoicesTabFirstPaint(benchmark::State& state) {
    Page fixture;
    const QList<FeeInvoiceModel> list = invoices();
    FeeInvoiceListModel* model = fixture.page->invoicesTab()->model();
    for (auto _ : state) {
        model->setInvoices(list);
        fixture.page->repaint();
        state.PauseTiming();
        model->setInvoices(fixture.page->state().invoices);
        fixture.page->repaint();
        state.ResumeTiming();
    }
    state.counters["rows"] = kInvoices;
}
BENCHMARK(BM_InvoicesTabFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PlainListOfStringsFirstPaint(benchmark::State& state) {
    QStringList strings;
    for (int i = 0; i < kInvoices; ++i)
        strings << QStringLiteral("INV-2026-%1  Student %1").arg(i);
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    view.resize(1280, 800);
    view.show();
    // A window not yet exposed paints nothing.
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("the list was not shown");
    view.repaint();
    for (auto _ : state) {
        model.setStringList(strings);
        view.repaint();
        state.PauseTiming();
        model.setStringList({});
        view.repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainListOfStringsFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ServiceLocator::instance().reset();
    return 0;
}
