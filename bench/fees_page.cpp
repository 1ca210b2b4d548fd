// The fees page with a school's full invoice list.
// - 10,000 invoices handed to the tab until the first frame of the page is painted offscreen:
//   under 50 ms and within 3x a plain QListView over a QStringListModel of 10,000 lines.
// - The same invoices from the answer's bytes to rows painted, beside the bare parse of those bytes:
//   within 3x.
// - A load of that answer from the server: the longest stretch the UI thread is busy (the largest
//   gap of a 1 ms heartbeat) at most 50 ms.
#include "SchoolAnswers.h"
#include "TimedRuns.h"
#include "core/di/ServiceLocator.h"
#include "core/network/WireDocument.h"
#include "core/platform/LocalTimeZone.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/FeeInvoiceListModel.h"
#include "features/fees/presentation/FeeInvoicesTab.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/FeeReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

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

const QByteArray& answerBytes() {
    static const QByteArray bytes = QByteArray::fromStdString(schoolanswers::invoices(kInvoices).dump());
    return bytes;
}

// The answer as the HTTP client hands it over: with room after it for the parser to read it in
// place.
QByteArray receivedBody() {
    QByteArray body;
    body.reserve(answerBytes().size() + WireLimits::parseRoom);
    body.append(answerBytes());
    return body;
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
                [this] {
                    return !page->reads().invoices()->isReading() && !page->reads().payments()->isReading();
                },
                10000))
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
        model->setInvoices(*fixture.page->reads().invoices()->value());
        fixture.page->repaint();
        state.ResumeTiming();
    }
    state.counters["rows"] = kInvoices;
}
BENCHMARK(BM_InvoicesTabFirstPaint)->Unit(benchmark::kMillisecond);

// The anchor: simdjson alone, its parser and buffers kept warm between runs.
void BM_InvoiceAnswerBareParse(benchmark::State& state) {
    const QByteArray& bytes = answerBytes();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(bytes.constData(), std::size_t(bytes.size())).get(root))
            qFatal("the answer is not JSON");
        benchmark::DoNotOptimize(root);
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_InvoiceAnswerBareParse)->Unit(benchmark::kMillisecond);

// The client's own parse of the answer, which lets a large answer's buffers go afterwards.
void BM_InvoiceAnswerWireParse(benchmark::State& state) {
    const QByteArray& bytes = answerBytes();
    for (auto _ : state) {
        std::optional<WireDocument> document = WireDocument::parse(bytes);
        if (!document)
            qFatal("the answer is not JSON");
        benchmark::DoNotOptimize(document->root());
    }
}
BENCHMARK(BM_InvoiceAnswerWireParse)->Unit(benchmark::kMillisecond);

// The answer's bytes to the invoices' models, without a page: what the rows cost before the UI.
void BM_InvoiceAnswerToModels(benchmark::State& state) {
    ApiResponse response;
    response.statusCode = 200;
    response.body = receivedBody();
    for (auto _ : state) {
        QList<FeeInvoiceModel> invoices = awaitTask(FeeRemoteRepository::invoicesOfAnswer(response));
        state.PauseTiming();
        invoices.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InvoiceAnswerToModels)->Unit(benchmark::kMillisecond);

void BM_InvoiceAnswerToPaintedRows(benchmark::State& state) {
    Page fixture;
    ApiResponse response;
    response.statusCode = 200;
    response.body = receivedBody();
    FeeInvoiceListModel* model = fixture.page->invoicesTab()->model();
    for (auto _ : state) {
        model->setInvoices(awaitTask(FeeRemoteRepository::invoicesOfAnswer(response)));
        fixture.page->repaint();
        state.PauseTiming();
        model->setInvoices(*fixture.page->reads().invoices()->value());
        fixture.page->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InvoiceAnswerToPaintedRows)->Unit(benchmark::kMillisecond);

// The largest gap of each run's heartbeat, in milliseconds.
std::vector<double>& uiBusyStretches() {
    static std::vector<double> stretches;
    return stretches;
}

// The page asks the server for the 10,000 invoices and paints them; a 1 ms heartbeat on the UI
// thread measures the longest stretch it could not run.
void BM_InvoicesLoadFromServer(benchmark::State& state) {
    Page fixture;
    fixture.net.backend.on("GET", "/api/v1/fees/invoices/", FakeResponse::json(200, answerBytes()));
    FeesPage* page = fixture.page.get();
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        heartbeat.start(1);
        awaitTask(page->reads().readInvoices());
        page->repaint();
        longest = std::max(longest, clock.nsecsElapsed() - last);
        heartbeat.stop();
        if (page->invoicesTab()->model()->rowCount() != kInvoices)
            qFatal("the invoices did not arrive");
        uiBusyStretches().push_back(double(longest) / 1e6);
    }
}
BENCHMARK(BM_InvoicesLoadFromServer)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printSummary(const TimedRuns& runs) {
    const auto rows = runs.time("BM_InvoiceAnswerToPaintedRows");
    const auto parse = runs.time("BM_InvoiceAnswerBareParse");
    const auto wireParse = runs.time("BM_InvoiceAnswerWireParse");
    if (rows && parse)
        std::printf(
            "answer bytes to rows painted: %.1f ms, bare simdjson parse %.1f ms, ratio %.2fx (target <= "
            "3x); the client's own parse %.1f ms\n",
            *rows, *parse, *rows / *parse, wireParse.value_or(0));
    if (const auto models = runs.time("BM_InvoiceAnswerToModels"))
        std::printf("answer bytes to models (no page): %.1f ms\n", *models);
    if (const auto load = runs.time("BM_InvoicesLoadFromServer"))
        std::printf("load from the server to rows painted: %.1f ms; longest UI-thread stretch: median "
                    "%.1f ms, worst %.1f ms (target <= 50 ms)\n",
                    *load, median(uiBusyStretches()),
                    uiBusyStretches().empty()
                        ? 0.0
                        : *std::max_element(uiBusyStretches().begin(), uiBusyStretches().end()));
}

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
    return runTimedBenchmarks<QApplication>(argc, argv, printSummary,
                                            [] { ServiceLocator::instance().reset(); });
}
