// The library desk's loans tab with 10,000 open loans.
//   BM_LoansFromArrival: from the answer's bytes to the painted table: JSON parse, the loan records,
//     the table model's reset and the first paint of the visible rows. Target: under 150 ms.
//   BM_LoansRefreshEndToEnd: the same through the fake backend, from the refresh click to the
//     painted table (transport included; for comparison only).
//   BM_LoansCsvExport: the active-loans CSV of those loans, built and written into the downloads
//     folder. Target: under 100 ms.
//   BM_RawSaveFile: a bare QSaveFile write of the same CSV bytes, beside it.
// Run: build/bench/bench_library_loans

#include "SchoolAnswers.h"
#include "core/di/ServiceLocator.h"
#include "core/platform/LocalTimeZone.h"
#include "core/platform/QtGlobalKeyHook.h"
#include "core/utils/Clock.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/library/presentation/LoansDeskTab.h"
#include "features/library/presentation/LoansTableModel.h"
#include "features/library/services/ActiveLoansCsv.h"
#include "features/library/services/LibraryDeskReads.h"
#include "features/productivity/services/UniversalExportService.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;
// Shows the loans tab of a real page over a fake backend and times four paths: answer bytes to
// painted table, a full reload, the CSV export, and a plain file write of the same CSV. One Desk
// is built in main and shared by the benchmarks through g_desk, so its page and loaded rows carry
// over from one to the next. The Desk needs a running QApplication and has to be gone before that
// ends.
constexpr int kLoans = 10000;
// A fixed instant for the clock and the export's date, so neither depends on the day of the run.
const QDateTime kNow(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC);

// Owns the backend, the key hook and the page, and sets the global clock and service locator for
// as long as it lives. Two at once would overwrite each other's globals.
struct Desk {
    BackendClient backend;
    QtGlobalKeyHook hook;
    // Filled before the constructor's body runs, so the route below can already serve it.
    QByteArray answer = QByteArray::fromStdString(schoolanswers::loans(kLoans).dump());
    std::unique_ptr<LibraryCirculationPage> page;

    Desk() {
        Clock::setSource([] { return kNow; });
        ServiceLocator::instance().reset();
        // The factory captures this, so the registration must not outlive the Desk; the destructor
        // resets the locator for that reason.
        ServiceLocator::instance().registerLazySingleton<LibraryRemoteRepository>(
            [this] { return std::make_unique<LibraryRemoteRepository>(backend.client); });
        // Set before the page exists, so its first request for loans finds an answer.
        backend.backend.on("GET", "/api/v1/library/issues/", FakeResponse::json(200, answer));
        page = std::make_unique<LibraryCirculationPage>(&hook);
        page->resize(1280, 800);
        page->show();
        // Qt skips repaint() on a hidden widget, so the loans tab has to be the current one for
        // the benchmarks to paint anything.
        page->tabs()->setCurrentIndex(LibraryCirculationPage::LoansTab);
        // Waits up to a minute; on a timeout it only warns, and the run goes on with the rows
        // there are.
        if (!QTest::qWaitFor([this] { return page->loansTab()->model()->rowCount() == kLoans; }, 60000))
            qWarning("the loans did not arrive");
        QTest::qWait(100);
    }
    // The page goes first because it holds a pointer to the hook and works on the backend; then
    // the locator lets go of what was built on backend.client. The members themselves are
    // destroyed after this body.
    ~Desk() {
        page.reset();
        ServiceLocator::instance().reset();
        Clock::setSource({});
    }
};

// Not an owner. Benchmark functions get no argument of their own, so main passes the Desk this
// way; it is null outside the run.
Desk* g_desk = nullptr;

// Expects a JSON array: its size reserves the list, and each element becomes one loan in the same
// order. Malformed bytes make the parser throw.
QList<BookIssue> parseLoans(const QByteArray& bytes) {
    const Json body = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    QList<BookIssue> loans;
    loans.reserve(static_cast<qsizetype>(body.size()));
    for (const Json& element : body)
        loans.append(BookIssue::fromJson(element));
    return loans;
}

void BM_LoansFromArrival(benchmark::State& state) {
    LoansDeskTab* tab = g_desk->page->loansTab();
    for (auto _ : state) {
        // Emptied before the timer starts, so each run fills the table from nothing and the
        // clearing is not counted.
        tab->model()->setLoans({});
        QElapsedTimer timer;
        timer.start();
        tab->model()->setLoans(parseLoans(g_desk->answer));
        // repaint() paints before it returns, where update() would only queue the paint and leave
        // it out of the time.
        tab->table()->viewport()->repaint();
        // Manual time is given in seconds: 120,000,000 ns becomes 0.12 and is reported as 120 ms.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_LoansFromArrival)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoansRefreshEndToEnd(benchmark::State& state) {
    LibraryCirculationPage* page = g_desk->page.get();
    LoansDeskTab* tab = page->loansTab();
    bool painted = false;
    for (auto _ : state) {
        painted = false;
        QElapsedTimer timer;
        timer.start();
        page->reads()->readLoans();
        // The read finishes through this thread's events, so the loop has to process them while it
        // waits.
        while (page->reads()->loans()->isReading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        tab->table()->viewport()->repaint();
        painted = tab->model()->rowCount() == kLoans;
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    if (!painted)
        state.SkipWithError("the table did not show the loans");
}
BENCHMARK(BM_LoansRefreshEndToEnd)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoansCsvExport(benchmark::State& state) {
    // Taken before the loop, so only the export is timed.
    const QList<BookIssue> loans = g_desk->page->loansTab()->model()->loans();
    for (auto _ : state)
        awaitTask(activeloans::save(loans, kNow.date()));
}
BENCHMARK(BM_LoansCsvExport)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RawSaveFile(benchmark::State& state) {
    // Built once outside the loop, which leaves just the file work in the figure.
    const QByteArray bytes =
        UniversalExportService::buildCsv(activeloans::csvTable(g_desk->page->loansTab()->model()->loans()))
            .toUtf8();
    const QString path = g_desk->backend.dir.downloadsPath() + QStringLiteral("/raw.csv");
    for (auto _ : state) {
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and commit() puts it in place of the previous run's
        // raw.csv. A short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("raw write failed");
    }
    // Total bytes over all runs, from which the library reports a rate beside the time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_RawSaveFile)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    // As the application's own start does: every date of the answers is converted to local time.
    pinLocalTimeZone();
    // Qt picks its platform plugin when QApplication is constructed, so this has to come before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        // The inner block destroys the Desk, and its widgets with it, while the QApplication still
        // exists.
        Desk desk;
        g_desk = &desk;
        std::printf("loans shown: %lld\n",
                    static_cast<long long>(desk.page->loansTab()->model()->loans().size()));
        benchmark::RunSpecifiedBenchmarks();
        g_desk = nullptr;
    }
    // Printed for the reader to compare; no figure is checked against them here.
    std::printf("\ntargets: loans tab from arrival < 150 ms, CSV export < 100 ms\n");
    benchmark::Shutdown();
    return 0;
}
