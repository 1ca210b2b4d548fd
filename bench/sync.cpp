// Synchronisation over loopback against the fake backend, into an encrypted store in a temporary
// folder: a pull of 10,000 students (50 pages of 200), beside the two things it cannot beat (the raw
// SQLCipher insert of the same rows and the bare transfer of the same pages), and a push of 1,000
// queued outbox rows beside the same requests without the store and the store's two commits a row
// without the network. The summary at the end prints each figure beside its bound and the ratio.
// Run: build/bench/bench_sync

#include "RawStudentStore.h"
#include "TimedRuns.h"
#include "core/sync/OutboxLocalRows.h"
#include "support/SyncFixture.h"

#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
using json = nlohmann::ordered_json;

constexpr int kStudents = 10'000;
constexpr int kPageSize = PullWorker::pageSize;
constexpr int kPages = kStudents / kPageSize;
constexpr int kOutboxRows = 1'000;
const QDateTime kServerTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);

// Every record changed at its own second, as a server's records are.
QDateTime changedAt(int i) {
    return kServerTime.addSecs(i);
}

json studentRecord(int i) {
    const std::string n = std::to_string(i);
    return json{{"id", 100000 + i},
                {"uuid", "5c1d2b8e-0000-4000-8000-" + std::string(12 - n.size(), '0') + n},
                {"tenant_id", "tenant-1"},
                {"admission_number", "ADM-" + n},
                {"first_name", "First" + n},
                {"last_name", "Last" + std::to_string(i % 300)},
                {"gender", i % 2 ? "male" : "female"},
                {"class_name", "Class " + std::to_string(i % 12 + 1)},
                {"section_name", std::string(1, "ABCD"[i % 4])},
                {"parent_phone", "+9198" + n},
                {"updated_at", changedAt(i).toString(Qt::ISODate).toStdString()}};
}

// The pages as the server sends them, made once: page n links to page n + 1.
QList<QByteArray> makePages(const QString& origin) {
    QList<QByteArray> pages;
    for (int page = 1; page <= kPages; ++page) {
        json results = json::array();
        for (int i = (page - 1) * kPageSize; i < page * kPageSize; ++i)
            results.push_back(studentRecord(i));
        json body{{"count", kStudents}, {"results", std::move(results)}};
        body["next"] =
            page < kPages
                ? json((origin +
                        QStringLiteral("/api/v1/students/?page=%1&page_size=%2").arg(page + 1).arg(kPageSize))
                           .toStdString())
                : json();
        pages.append(QByteArray::fromStdString(body.dump()));
    }
    return pages;
}

// The rows the pull writes, for the raw insert to write the same.
QList<StudentsTableCompanion> pulledRows() {
    QList<StudentsTableCompanion> rows;
    rows.reserve(kStudents);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kStudents; ++i) {
        const json record = studentRecord(i);
        StudentsTableCompanion c;
        c.localId = QString::fromStdString(record["uuid"].get<std::string>());
        c.remoteId = std::optional<qint64>(record["id"].get<qint64>());
        c.tenantId = QStringLiteral("tenant-1");
        c.admissionNumber = QString::fromStdString(record["admission_number"].get<std::string>());
        c.firstName = QString::fromStdString(record["first_name"].get<std::string>());
        c.lastName = QString::fromStdString(record["last_name"].get<std::string>());
        c.gender = QString::fromStdString(record["gender"].get<std::string>());
        c.className = QString::fromStdString(record["class_name"].get<std::string>());
        c.sectionName = QString::fromStdString(record["section_name"].get<std::string>());
        c.parentContact = QString::fromStdString(record["parent_phone"].get<std::string>());
        c.photoPath = std::optional<QString>();
        c.syncStatus = QStringLiteral("synced");
        c.updatedAt = changedAt(i);
        c.lastSyncedAt = std::optional<QDateTime>(now);
        c.isDeleted = false;
        rows.append(c);
    }
    return rows;
}

struct Bench {
    SyncFixture sync;
    QList<QByteArray> pages = makePages(sync.backend.origin());

    Bench() {
        const QList<QByteArray> served = pages;
        sync.backend.on("GET", "/api/v1/students/", [served](const RecordedRequest& request) {
            const int page = request.queryValue("page").isEmpty() ? 1 : request.queryValue("page").toInt();
            return FakeResponse::json(200, served.value(page - 1));
        });
        sync.backend.on("POST", "/api/v1/students/",
                        [](const RecordedRequest&) { return FakeResponse::json(201, R"({"id": 7})"); });
        awaitTask(sync.database.getAllStudents()); // the opening is not part of any measure
    }
};

// Made on first use and dropped in main() while the application object still exists.
std::unique_ptr<Bench> g_bench;
std::unique_ptr<rawstore::RawStudentStore> g_raw;

Bench& bench() {
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

void clearStudents(Bench& b) {
    awaitTask(b.sync.database.deleteWhere<StudentsTableData>({}));
}

// Arg 0: into an empty table; 1: over the same rows already stored and synced.
void BM_Pull(benchmark::State& state) {
    Bench& b = bench();
    // One untimed pull warms the connection and the statements, as a pass's device check and earlier
    // deltas do; with arg 1 every timed pull then updates stored rows.
    clearStudents(b);
    awaitTask(b.sync.pull.pullStudentsDelta());
    for (auto _ : state) {
        if (state.range(0) == 0) {
            state.PauseTiming();
            clearStudents(b);
            state.ResumeTiming();
        }
        if (awaitTask(b.sync.pull.pullStudentsDelta()) != kStudents)
            state.SkipWithError("the pull did not write every student");
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kStudents, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows through one prepared statement in one transaction, into an empty table.
void BM_RawInsert(benchmark::State& state) {
    if (!g_raw)
        g_raw = std::make_unique<rawstore::RawStudentStore>();
    static const QList<StudentsTableCompanion> rows = pulledRows();
    for (auto _ : state) {
        state.PauseTiming();
        g_raw->clear();
        state.ResumeTiming();
        g_raw->upsertAll(rows);
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kStudents, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pull's requests and answers alone: same client, same pages, nothing parsed or written.
void BM_Transfer(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (int page = 1; page <= kPages; ++page) {
            QueryParams query{{QStringLiteral("page_size"), QString::number(kPageSize)}};
            if (page > 1)
                query.append({QStringLiteral("page"), QString::number(page)});
            bytes += awaitTask(b.sync.client.get(QStringLiteral("/students/"), query)).body.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_Transfer)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 queued student writes with their pending students, as a save offline leaves them.
void queueOutbox(Bench& b) {
    clearStudents(b);
    awaitTask(b.sync.database.deleteWhere<SyncOutboxTableData>({}));
    awaitTask(b.sync.database.batch([](Batch& batch) {
        for (int i = 0; i < kOutboxRows; ++i) {
            const QString id = QStringLiteral("push-%1").arg(i);
            batch.insert(localStudent(id, QStringLiteral("pending_insert")));
            batch.insert(SyncOutboxTableCompanion::insert(
                QStringLiteral("/students/"), id, QStringLiteral("key-%1").arg(i),
                QStringLiteral(R"({"first_name":"Local","last_name":"Name","admission_number":"A-%1"})")
                    .arg(i),
                QStringLiteral("Student")));
        }
    }));
}

// The 1,000 writes, each answered 201: the row marked synced, the outbox row deleted.
void BM_Push(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        queueOutbox(b);
        state.ResumeTiming();
        const PushResult result = awaitTask(b.sync.push.processOutbox(true), std::chrono::minutes(5));
        if (result.delivered != kOutboxRows)
            state.SkipWithError("the push did not deliver every row");
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kOutboxRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Push)->Unit(benchmark::kMillisecond)->UseRealTime();

// The push's requests alone: the same method, path, body and key header, one after the other.
void BM_PushRoundTrips(benchmark::State& state) {
    Bench& b = bench();
    queueOutbox(b);
    const QList<SyncOutboxTableData> rows = awaitTask(b.sync.database.getQueuedOutboxRows());
    for (auto _ : state) {
        for (const SyncOutboxTableData& row : rows) {
            RequestOptions request;
            request.method = row.httpMethod;
            request.path = row.endpoint;
            request.body = nlohmann::ordered_json::parse(row.payloadJson.toStdString());
            request.headers = {{QByteArrayLiteral("Idempotency-Key"), row.idempotencyKey.toUtf8()}};
            benchmark::DoNotOptimize(awaitTask(b.sync.client.request(std::move(request))).statusCode);
        }
    }
}
BENCHMARK(BM_PushRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

// The push's two commits per row alone: the "processing" mark, then the delivery (student synced,
// outbox row deleted), with no request in between.
void BM_PushCommits(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        queueOutbox(b);
        const QList<SyncOutboxTableData> rows = awaitTask(b.sync.database.getQueuedOutboxRows());
        state.ResumeTiming();
        for (const SyncOutboxTableData& row : rows) {
            SyncOutboxTableCompanion processing;
            processing.status = OutboxStatus::processing;
            awaitTask(b.sync.database.updateOutboxRow(row.id, processing));
            const QDateTime now = QDateTime::currentDateTime();
            const OutboxTargets& targets = b.sync.targets;
            awaitTask(b.sync.database.transaction([&row, &now, &targets](DatabaseSession& session) {
                OutboxLocalRows::settle(session, targets, row, OutboxDelivery{std::optional<qint64>(7), now});
                session.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), row.id));
            }));
        }
    }
}
BENCHMARK(BM_PushCommits)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each figure beside what bounds it, with the machine's load, so a run on a busy machine says so.
void printRatios(const TimedRuns& runs) {
    printLoadAverage();
    const auto pull = runs.time("BM_Pull/0/real_time");
    const auto raw = runs.time("BM_RawInsert/real_time");
    const auto transfer = runs.time("BM_Transfer/real_time");
    if (pull && raw && transfer) {
        const double bound = *raw + *transfer;
        std::printf("pull of 10,000 students: %.1f ms (%.0f rows/s); raw insert %.1f ms + transfer %.1f ms "
                    "= %.1f ms; pull / (raw insert + transfer) = %.2fx (target <= 1.5x)\n",
                    *pull, kStudents * 1000.0 / *pull, *raw, *transfer, bound, *pull / bound);
    }
    const auto push = runs.time("BM_Push/real_time");
    const auto trips = runs.time("BM_PushRoundTrips/real_time");
    const auto commits = runs.time("BM_PushCommits/real_time");
    if (push && trips && commits) {
        const double bound = *trips + *commits;
        std::printf("push of 1,000 rows: %.1f ms (%.0f rows/s, target >= 300); round trips %.1f ms + two "
                    "commits a row %.1f ms = %.1f ms (%.2f ms a row); push / (round trip + commits) = %.2fx "
                    "(target <= 2x)\n",
                    *push, kOutboxRows * 1000.0 / *push, *trips, *commits, bound, bound / kOutboxRows,
                    *push / bound);
    }
}
} // namespace

int main(int argc, char** argv) {
    // A log line per row would be measured too.
    QLoggingCategory::setFilterRules(QStringLiteral("app.*.info=false"));
    return runTimedBenchmarks(argc, argv, printRatios, [] {
        g_raw.reset();
        g_bench.reset();
    });
}
