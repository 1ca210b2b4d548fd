// Insert-or-update of 10,000 students through AppDatabase against raw SQLCipher (one prepared
// statement, one transaction) on the same machine, and the UI's queries on 10,000 rows.
// Run: build/bench/bench_store_upsert

#include "RawStudentStore.h"
#include "StoredStudent.h"
#include "TimedRuns.h"
#include "support/AwaitTask.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Sets the size of every table filled here and the item count of each upsert iteration. The
// printed summary spells out 10,000 in its own text, so a change here needs one there.
constexpr int kRows = 10'000;

QList<StudentsTableCompanion> makeStudents() {
    QList<StudentsTableCompanion> rows;
    rows.reserve(kRows);
    // Read once before the loop, so all rows carry the same update time.
    const QDateTime updated = QDateTime::currentDateTime();
    for (int i = 0; i < kRows; ++i)
        rows.append(storedStudent(i, updated));
    return rows;
}

// Built on the first call and kept, so both upserts write identical rows and later calls cost no
// construction.
const QList<StudentsTableCompanion>& students() {
    static const QList<StudentsTableCompanion> rows = makeStudents();
    return rows;
}

// Member order matters: dir and keys exist before makeTestDatabase runs, and db, declared last, is
// destroyed first, while both are still there.
struct StoreFixture {
    TestAppDir dir;
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> db = makeTestDatabase(keys);
};

// Made on first use and dropped in main() while the application object still exists.
std::unique_ptr<StoreFixture> g_store;

StoreFixture& store() {
    if (!g_store)
        g_store = std::make_unique<StoreFixture>();
    return *g_store;
}

// The empty filter selects every row. awaitTask returns once the delete has finished, so the next
// upsert starts on an empty table.
void clearStudents(AppDatabase& db) {
    awaitTask(db.deleteWhere<StudentsTableData>({}));
}

void upsertThroughAppDatabase(AppDatabase& db) {
    awaitTask(db.batch([](Batch& batch) { batch.insertAllOnConflictUpdate(students()); }));
}

// Arg 0: into an empty table; 1: over the same rows already stored.
void BM_AppDatabaseUpsert(benchmark::State& state) {
    AppDatabase& db = *store().db;
    awaitTask(db.getAllStudents()); // the opening is not part of the measure
    for (auto _ : state) {
        // Only the upsert is timed for arg 0. Arg 1 clears nothing and updates the rows left by
        // the arg 0 run, which is registered before it.
        if (state.range(0) == 0) {
            state.PauseTiming();
            clearStudents(db);
            state.ResumeTiming();
        }
        upsertThroughAppDatabase(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AppDatabaseUpsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- raw SQLCipher --------------------------------------------------------------------------------

std::unique_ptr<rawstore::RawStudentStore> g_raw;

// Mirrors BM_AppDatabaseUpsert step by step, with the same rows, arguments and pauses, so that the
// two times can be divided in printRatios.
void BM_RawUpsert(benchmark::State& state) {
    if (!g_raw)
        g_raw = std::make_unique<rawstore::RawStudentStore>();
    rawstore::RawStudentStore& raw = *g_raw;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            state.PauseTiming();
            raw.clear();
            state.ResumeTiming();
        }
        raw.upsertAll(students());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawUpsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- queries the UI issues on 10,000 rows ---------------------------------------------------------

void fillForQueries(AppDatabase& db) {
    clearStudents(db);
    upsertThroughAppDatabase(db);
    // The ids are fixed by i, so when the library calls the benchmark again these rows replace the
    // earlier ones and the tables keep their size.
    awaitTask(db.batch([](Batch& batch) {
        const QDate day(2026, 3, 1);
        for (int i = 0; i < kRows; ++i) {
            // Spreads the rows over 1 to 30 March. i % 30 == 4 gives 5 March, the day
            // BM_GetAttendanceForDate asks for: 334 of the 10,000 rows.
            const QDateTime date(day.addDays(i % 30), QTime(9, 0));
            batch.insertOrUpdate(AttendanceTableCompanion::insert(QStringLiteral("att-%1").arg(i), "tenant-1",
                                                                  QStringLiteral("stu-%1").arg(i % 400), date,
                                                                  QStringLiteral("present")));
            // Twenty schedules share the marks, 500 rows each, so "sched-3" holds i = 3, 23, 43
            // and so on.
            ExamMarksTableCompanion marks = ExamMarksTableCompanion::insert(
                QStringLiteral("mark-%1").arg(i), "tenant-1", QStringLiteral("sched-%1").arg(i % 20),
                "Midterm", "Maths", "5", "B", QStringLiteral("stu-%1").arg(i),
                QStringLiteral("Student %1").arg(i), QString::number(i % 500));
            marks.marksObtained = std::optional<double>(i % 100);
            batch.insertOrUpdate(marks);
        }
    }));
}

void BM_GetAllStudents(benchmark::State& state) {
    AppDatabase& db = *store().db;
    // Also stores the attendance and marks that the next two benchmarks read. They fill nothing
    // themselves and depend on this one being registered first.
    fillForQueries(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(db.getAllStudents()));
}
BENCHMARK(BM_GetAllStudents)->Unit(benchmark::kMillisecond);

// Asks with 08:30 while the rows are stored at 09:00, so the argument equals no stored time
// exactly.
void BM_GetAttendanceForDate(benchmark::State& state) {
    AppDatabase& db = *store().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            awaitTask(db.getAttendanceForDate(QDateTime(QDate(2026, 3, 5), QTime(8, 30)))));
}
BENCHMARK(BM_GetAttendanceForDate)->Unit(benchmark::kMillisecond);

void BM_GetExamMarksForSchedule(benchmark::State& state) {
    AppDatabase& db = *store().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(db.getExamMarksForSchedule("sched-3")));
}
BENCHMARK(BM_GetExamMarksForSchedule)->Unit(benchmark::kMillisecond);

void BM_StudentWatermark(benchmark::State& state) {
    AppDatabase& db = *store().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(db.getLatestStudentWatermark()));
}
BENCHMARK(BM_StudentWatermark)->Unit(benchmark::kMillisecond);

// The AppDatabase / raw ratio of each upsert.
void printRatios(const TimedRuns& runs) {
    for (const char* arg : {"0", "1"}) {
        const auto app = runs.time(std::string("BM_AppDatabaseUpsert/") + arg);
        const auto raw = runs.time(std::string("BM_RawUpsert/") + arg);
        // A benchmark left out by a filter has no time, and its pair is then skipped.
        if (!app || !raw)
            continue;
        // App time over raw time: 60 ms against 40 ms prints 1.50x, just on the target.
        std::printf("%s 10,000 students: AppDatabase %.2f ms, raw SQLCipher %.2f ms, ratio %.2fx (target "
                    "<= 1.5x)\n",
                    arg[0] == '0' ? "insert" : "update", *app, *raw, *app / *raw);
    }
}
} // namespace

int main(int argc, char** argv) {
    return runTimedBenchmarks(argc, argv, printRatios, [] {
        g_raw.reset();
        g_store.reset();
    });
}
