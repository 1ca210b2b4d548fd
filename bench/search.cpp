// The global search's local fallback over 10,000 stored students of the signed-in school against the
// bare read of those students (AppDatabase::getAllStudents). Target: at most 1.25 times the read.
// Each run checks that the fallback found what the store holds, so a search that returned early
// (no school, no rows read) fails instead of printing a small ratio.
// Run: build/bench/bench_search

#include "TimedRuns.h"
#include "core/network/DioClient.h"
#include "features/productivity/services/GlobalSearchCoordinator.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/TestStore.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kStudents = 10'000;

struct SearchStore {
    BackendClient backend; // the fallback asks the client for the school only, never the server
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> db = makeTestDatabase(keys, backend.dir.path());
    GlobalSearchCoordinator coordinator{*db, backend.client};

    SearchStore() {
        // The school the fallback searches in: every stored student is of it.
        awaitTask(backend.storage.saveAuthTokens(QStringLiteral("access"), QStringLiteral("refresh"),
                                                 QStringLiteral("tenant-1")));
        awaitTask(db->batch([](Batch& batch) {
            for (int i = 0; i < kStudents; ++i) {
                StudentsTableCompanion c;
                c.localId = QStringLiteral("stu-%1").arg(i);
                c.tenantId = QStringLiteral("tenant-1");
                c.admissionNumber = QStringLiteral("ADM-%1").arg(i, 5, 10, QLatin1Char('0'));
                c.firstName = QStringLiteral("First%1").arg(i);
                c.lastName = QStringLiteral("Last%1").arg(i % 300);
                c.gender = QStringLiteral("female");
                c.className = QStringLiteral("Grade %1").arg(i % 10 + 1);
                c.sectionName = QStringLiteral("ABC").mid(i % 3, 1);
                c.parentContact = QStringLiteral("+92300%1").arg(i, 7, 10, QLatin1Char('0'));
                c.syncStatus = QStringLiteral("synced");
                batch.insertOrUpdate(c);
            }
        }));
    }
};

std::unique_ptr<SearchStore> g_store;

SearchStore& store() {
    if (!g_store)
        g_store = std::make_unique<SearchStore>();
    return *g_store;
}

void BM_GetAllStudents(benchmark::State& state) {
    AppDatabase& db = *store().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(db.getAllStudents()));
}
BENCHMARK(BM_GetAllStudents)->Unit(benchmark::kMillisecond);

// Arg 0: a text only the last student holds, so every row is looked at; 1: a common text, done
// after 10 hits.
void BM_LocalFallback(benchmark::State& state) {
    GlobalSearchCoordinator& coordinator = store().coordinator;
    const bool common = state.range(0) != 0;
    const QString query = common ? QStringLiteral("last1") : QStringLiteral("first%1").arg(kStudents - 1);
    const qsizetype expected = common ? GlobalSearchCoordinator::maxLocalStudents : 1;
    for (auto _ : state) {
        const QList<GlobalSearchResult> hits = awaitTask(coordinator.localStudents(query));
        if (hits.size() != expected) {
            state.SkipWithError("the fallback did not find what the store holds");
            break;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_LocalFallback)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void printRatio(const TimedRuns& runs) {
    const auto read = runs.time("BM_GetAllStudents");
    for (const char* arg : {"0", "1"}) {
        const auto fallback = runs.time(std::string("BM_LocalFallback/") + arg);
        const char* what = arg[0] == '0' ? "the last student" : "10 hits";
        if (!read || !fallback) {
            std::printf("local fallback (%s) over 10,000 students: not measured (target <= 1.25x)\n", what);
            continue;
        }
        const double ratio = *fallback / *read;
        std::printf("local fallback (%s) over 10,000 students: %.2f ms, getAllStudents %.2f ms, ratio %.2fx "
                    "(target <= 1.25x: %s)\n",
                    what, *fallback, *read, ratio, ratio <= 1.25 ? "met" : "missed");
    }
}
} // namespace

int main(int argc, char** argv) {
    return runTimedBenchmarks(argc, argv, printRatio, [] { g_store.reset(); });
}
