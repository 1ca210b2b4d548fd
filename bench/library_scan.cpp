// The library desk's scan path: 200 scans typed through the global key hook into the issue tab,
// each a copy code that the fake backend answers at once, timed from the scan's Enter to the copy
// card showing the copy; beside it the bare GET of the same search through the shared client.
// Target: the median and 95th percentile of a scan within those of the bare GET plus 5 ms.
// Run: build/bench/bench_library_scan

#include "core/di/ServiceLocator.h"
#include "core/platform/LocalTimeZone.h"
#include "core/platform/QtGlobalKeyHook.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/IssueDeskTab.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/library/presentation/SummaryCard.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kScans = 200;

struct Desk {
    BackendClient backend;
    QtGlobalKeyHook hook;
    std::unique_ptr<LibraryCirculationPage> page;

    Desk() {
        ServiceLocator::instance().reset();
        ServiceLocator::instance().registerLazySingleton<LibraryRemoteRepository>(
            [this] { return std::make_unique<LibraryRemoteRepository>(backend.client); });
        backend.backend.on("GET", "/api/v1/library/copies/", [](const RecordedRequest& request) {
            const QByteArray code = request.queryValue("search").toUtf8();
            return FakeResponse::json(200, R"([{"id":")" + code + R"(","book_title":"Copy )" + code +
                                               R"(","accession_number":")" + code + R"("}])");
        });
        page = std::make_unique<LibraryCirculationPage>(&hook);
        page->resize(1200, 800);
        page->show();
        QApplication::setActiveWindow(page.get());
        if (!QTest::qWaitForWindowActive(page.get()))
            qWarning("desk window not active");
        QTest::qWait(200);
    }
    ~Desk() {
        page.reset();
        ServiceLocator::instance().reset();
    }
};

std::vector<double> g_scan;
std::vector<double> g_get;

double percentile(std::vector<double> samples, double share) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<size_t>(share * static_cast<double>(samples.size() - 1))];
}

void BM_ScanToCopyCard(benchmark::State& state) {
    Desk desk;
    IssueDeskTab* issue = desk.page->issueTab();
    int n = 0;
    for (auto _ : state) {
        const QString code = QStringLiteral("ACC-%1").arg(n++);
        for (const QChar c : code)
            QTest::keyClick(desk.page->windowHandle(), c.toLatin1());
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(desk.page->windowHandle(), Qt::Key_Return);
        while (issue->copyCard()->title() != QStringLiteral("Copy ") + code)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_scan.push_back(seconds * 1e3);
        QTest::qWait(120); // a pause between scans, as between two books
    }
}
BENCHMARK(BM_ScanToCopyCard)->Iterations(kScans)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareGet(benchmark::State& state) {
    BackendClient backend;
    backend.backend.on("GET", "/api/v1/library/copies/",
                       FakeResponse::json(200, R"([{"id":"x","book_title":"Copy","accession_number":"x"}])"));
    int n = 0;
    for (auto _ : state) {
        QueryParams query{{QStringLiteral("search"), QStringLiteral("ACC-%1").arg(n++)}};
        QElapsedTimer timer;
        timer.start();
        awaitTask(backend.client.get(QStringLiteral("/library/copies/"), query));
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        g_get.push_back(seconds * 1e3);
    }
}
BENCHMARK(BM_BareGet)->Iterations(kScans)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    // As the application's own start does: every date of the answers is converted to local time.
    pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!g_scan.empty() && !g_get.empty()) {
        const double scanMedian = percentile(g_scan, 0.5), scanP95 = percentile(g_scan, 0.95);
        const double getMedian = percentile(g_get, 0.5), getP95 = percentile(g_get, 0.95);
        std::printf("\nscan Enter to copy card: median %.2f ms, p95 %.2f ms\n", scanMedian, scanP95);
        std::printf("bare GET:                 median %.2f ms, p95 %.2f ms\n", getMedian, getP95);
        std::printf("target (GET + 5 ms): %s\n",
                    scanMedian <= getMedian + 5 && scanP95 <= getP95 + 5 ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
