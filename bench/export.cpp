// Export speed against what bounds it. Targets: a local CSV export of 10,000 rows x 12 cells at
// most 2x the same cells joined without the cell rule and written once through QSaveFile; a 20 MB
// backend export at most 1.2x the plain download of the same body.
// The two transfers run for two seconds each: a single first transfer would time the connection
// set-up and the first fill of the page cache, not the export.
#include "TimedRuns.h"
#include "features/productivity/services/SecureExportService.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QSaveFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 10000;
constexpr int kCells = 12;
constexpr qint64 kBodyBytes = 20 * 1024 * 1024;

std::unique_ptr<BackendClient> g_backend;

BackendClient& backend() {
    if (!g_backend) {
        g_backend = std::make_unique<BackendClient>();
        g_backend->backend.on("GET", "/api/v1/reports/export/",
                              FakeResponse{200, QByteArray(kBodyBytes, 'x'), "application/octet-stream", {}});
    }
    return *g_backend;
}

CsvTable table() {
    CsvTable rows;
    rows.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
        CsvRow row;
        for (int c = 0; c < kCells; ++c) {
            switch (c % 4) {
            case 0:
                row.append(QStringLiteral("Student %1, Grade %2").arg(r).arg(c));
                break;
            case 1:
                row.append(Money::fromMinor(qint64(r) * 137 - 5000));
                break;
            case 2:
                row.append(QDate(2025, 1, 1).addDays(r % 365));
                break;
            default:
                row.append(r * c);
            }
        }
        rows.append(row);
    }
    return rows;
}

void BM_LocalCsvExport(benchmark::State& state) {
    BackendClient& b = backend();
    SecureExportService service(b.client);
    const CsvTable rows = table();
    for (auto _ : state) {
        const ExportResult result = awaitTask(service.executeLocalCsvExport("bench_local", {}, rows));
        if (!result.success)
            state.SkipWithError("the local export failed");
    }
}
BENCHMARK(BM_LocalCsvExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same cells in their text form joined by commas, no cell rule, written once.
void BM_PlainJoinAndSave(benchmark::State& state) {
    BackendClient& b = backend();
    const CsvTable rows = table();
    const QString path = b.dir.downloadsPath() + QStringLiteral("/bench_plain.csv");
    for (auto _ : state) {
        QString text;
        for (const CsvRow& row : rows) {
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i > 0)
                    text += u',';
                text += row[i].text();
            }
            text += u'\n';
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            state.SkipWithError("the plain write failed");
    }
}
BENCHMARK(BM_PlainJoinAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackendExport(benchmark::State& state) {
    BackendClient& b = backend();
    SecureExportService service(b.client);
    for (auto _ : state) {
        const ExportResult result = awaitTask(service.executeBackendExport({}, {}, nullptr));
        if (!result.success || result.fileSizeBytes != kBodyBytes)
            state.SkipWithError("the backend export failed");
        // Each export makes a new file; the plain download replaces one. Removing it keeps the two
        // sides' page cache alike, so the ratio times the export and not the kernel's reclaim.
        state.PauseTiming();
        QFile::remove(result.file->filePath());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackendExport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_PlainDownload(benchmark::State& state) {
    BackendClient& b = backend();
    const QString path = b.dir.downloadsPath() + QStringLiteral("/bench_download.bin");
    for (auto _ : state)
        awaitTask(b.client.download(QStringLiteral("/reports/export/"), path));
}
BENCHMARK(BM_PlainDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void printRatios(const TimedRuns& runs) {
    const auto local = runs.time("BM_LocalCsvExport/real_time");
    const auto plain = runs.time("BM_PlainJoinAndSave/real_time");
    const auto exported = runs.time("BM_BackendExport/min_time:2.000/real_time");
    const auto download = runs.time("BM_PlainDownload/min_time:2.000/real_time");
    if (local && plain)
        std::printf(
            "local CSV export of 10,000 x 12 cells: %.1f ms; plain join and save %.1f ms; ratio %.2fx "
            "(target <= 2x)\n",
            *local, *plain, *local / *plain);
    if (exported && download)
        std::printf(
            "backend export of 20 MB: %.1f ms; plain download %.1f ms; ratio %.2fx (target <= 1.2x)\n",
            *exported, *download, *exported / *download);
}

} // namespace

int main(int argc, char** argv) {
    return runTimedBenchmarks(argc, argv, printRatios, [] { g_backend.reset(); });
}
