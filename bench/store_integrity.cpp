// What checking every page of the local store costs: a store of 10,000 students and 10,000 fee
// receipts, opened as a start opens it on the UI thread (a new connection, keyed, schema step, first
// query), beside the page check itself ("PRAGMA cipher_integrity_check": every page's authentication
// code computed and compared, nothing decrypted) on a connection already keyed. The check takes
// longer than a frame (16 ms) on such a store, so it runs on a worker thread after the opening; the
// opening's figure shows the UI thread does not pay for it.
// Run: build/bench/bench_store_integrity

#include "StoredStudent.h"
#include "TimedRuns.h"
#include "core/storage/database/DatabaseConnection.h"
#include "support/AwaitTask.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"

#include <QFileInfo>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {
constexpr int kRows = 10'000;

struct FilledStore {
    TestAppDir dir;
    TestKeyStore keys;
    QString path;

    FilledStore() {
        std::unique_ptr<AppDatabase> db = makeTestDatabase(keys);
        const QDateTime updated = QDateTime::currentDateTime();
        awaitTask(db->batch([&updated](Batch& batch) {
            for (int i = 0; i < kRows; ++i) {
                const StudentsTableCompanion s = storedStudent(i, updated);
                batch.insertOrUpdate(s);

                FeeReceiptsTableCompanion r;
                r.localId = QStringLiteral("9a7e4c1f-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
                r.remoteId = std::optional<qint64>(700000 + i);
                r.tenantId = QStringLiteral("tenant-1");
                r.receiptNumber = QStringLiteral("RCPT-2026-%1").arg(i, 6, 10, QLatin1Char('0'));
                r.studentLocalId = *s.localId;
                r.amountPaid = 1250.0 + (i % 40) * 375.5;
                r.paymentMode = i % 3 ? QStringLiteral("cash") : QStringLiteral("upi");
                r.paymentDate = updated;
                r.cashierUsername = QStringLiteral("cashier.%1").arg(i % 5);
                r.syncStatus = QStringLiteral("synced");
                r.updatedAt = updated;
                r.lastSyncedAt = std::optional<QDateTime>(updated);
                r.isDeleted = false;
                batch.insertOrUpdate(r);
            }
        }));
        path = db->connection().filePath();
    }
};

std::unique_ptr<FilledStore> g_store;

FilledStore& store() {
    if (!g_store)
        g_store = std::make_unique<FilledStore>();
    return *g_store;
}

// One opening as a start makes it on the UI thread: new connection, key, schema step, first query.
void BM_OpenStore(benchmark::State& state) {
    FilledStore& filled = store();
    for (auto _ : state) {
        std::unique_ptr<AppDatabase> db = makeTestDatabase(filled.keys);
        benchmark::DoNotOptimize(awaitTask(db->getLatestStudentWatermark()));
        state.PauseTiming();
        db.reset();
        // The check the opening started beside it ends before the next opening.
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
    }
    state.counters["store_mb"] = double(QFileInfo(filled.path).size()) / (1024 * 1024);
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond)->Iterations(20);

// The page check alone, on a connection already keyed and read (its key derived), as the opening
// runs it.
void BM_CheckEveryPage(benchmark::State& state) {
    FilledStore& filled = store();
    Connection connection = openRawStore(filled.path, filled.keys.key);
    connection.queryInt64(QStringLiteral("PRAGMA user_version;"));
    for (auto _ : state) {
        Statement check = connection.prepare(QStringLiteral("PRAGMA cipher_integrity_check;"));
        if (check.step())
            state.SkipWithError("the store reports a damaged page");
    }
}
BENCHMARK(BM_CheckEveryPage)->Unit(benchmark::kMillisecond)->Iterations(20);

void printSummary(const TimedRuns& runs) {
    const auto open = runs.time("BM_OpenStore/iterations:20");
    const auto check = runs.time("BM_CheckEveryPage/iterations:20");
    if (open)
        std::printf("opening a store of 10,000 students and 10,000 receipts (key derivation included): "
                    "%.2f ms\n",
                    *open);
    if (check)
        std::printf("checking every page of it: %.2f ms on a worker thread (above 16 ms, one frame, it "
                    "cannot run on the UI thread)\n",
                    *check);
    printLoadAverage();
}
} // namespace

int main(int argc, char** argv) {
    return runTimedBenchmarks(argc, argv, printSummary, [] { g_store.reset(); });
}
