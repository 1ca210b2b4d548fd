// Start-up of the application to its window shown (bench_startup_application, linked as the
// application is), beside a bare Qt window (bench_bare_window, linked against Qt alone). The same bare
// window loading every library the application links (bench_linked_window) shows how much of the
// difference is loading those libraries, before any of the application's code runs; with one line of
// text (bench_text_window, bench_linked_text_window) it shows what words alone cost a window, and
// both together, the least any window with words and these libraries can take: the floor the
// application's start is held to (target: within 1.2 times it). Each run is
// a fresh process that exits at its window's first expose and prints its resident set then; the time
// is the whole process, from start to exit. The application starts as a returning user's would: one
// untimed run first leaves its data folder (secure store, settings) behind in a temporary home, with
// no session bus, so no keyring is asked. Run under a real X server for a real mapping, one that
// stays up between clients as a desktop's does (xvfb-run -a -s -noreset build/bench/bench_startup):
// a server that resets when its last client leaves compiles its keymap again for every child, which
// adds the same tens of milliseconds to both sides. Without DISPLAY the children use the offscreen
// platform, whose bare window reads no font configuration and draws no text.
// Run: build/bench/bench_startup

#include "TimedRuns.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

struct Children {
    QTemporaryDir home;
    std::map<std::string, long> residentKb; // the last run's, by benchmark
};
std::unique_ptr<Children> g_children;

// Runs `program` to its exit; returns the resident set it printed, or -1.
long runOnce(const QString& program) {
    if (!g_children)
        g_children = std::make_unique<Children>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = g_children->home.path();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, {});
    if (!child.waitForFinished(60'000) || child.exitCode() != 0)
        return -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("rss_kb "))
            return line.mid(7).toLong();
    return -1;
}

QString sibling(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Each repetition is ten starts of the child, timed by the clock on the wall.
void tenStarts(benchmark::internal::Benchmark* runs) {
    runs->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
}

// Times the child `program` (a sibling of this benchmark), registered below under a short name.
void BM_Child(benchmark::State& state, const char* program) {
    const QString path = sibling(QString::fromLatin1(program));
    runOnce(path); // leaves the data folder behind and warms the page cache
    long rss = 0;
    for (auto _ : state) {
        rss = runOnce(path);
        if (rss < 0) {
            state.SkipWithError("the child did not show its window");
            break;
        }
    }
    state.counters["rss_MB"] = double(rss) / 1024.0;
    g_children->residentKb[program] = rss;
}
BENCHMARK_CAPTURE(BM_Child, bare, "bench_bare_window")->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_Child, linked, "bench_linked_window")->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_Child, text, "bench_text_window")->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_Child, linked_text, "bench_linked_text_window")->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_Child, application, "bench_startup_application")->Apply(tenStarts);

void printRatios(const TimedRuns& runs) {
    printLoadAverage();
    const auto time = [&runs](const std::string& child) {
        return runs.time("BM_Child/" + child + "/iterations:10/real_time");
    };
    const auto bare = time("bare");
    const auto application = time("application");
    // The floor: no window with words in it that loads these libraries starts sooner.
    const auto floor = time("linked_text");
    if (floor && application)
        std::printf("start-up to the window shown: %.1f ms beside the window that loads the same libraries "
                    "and shows a line of text, %.1f ms = %.2fx (target <= 1.2x)\n",
                    *application, *floor, *application / *floor);
    if (bare && application)
        std::printf("start-up beside a bare window's %.1f ms = %.2fx\n", *bare, *application / *bare);
    const auto beside = [&bare](const char* what, const std::optional<double>& child) {
        if (bare && child)
            std::printf("%s: %.1f ms = %.2fx the bare window\n", what, *child, *child / *bare);
    };
    beside("the bare window loading the application's libraries", time("linked"));
    beside("the bare window showing one line of text", time("text"));
    beside("the bare window loading the libraries and showing one line of text", time("linked_text"));
    if (g_children) {
        const double bareMb = double(g_children->residentKb["bench_bare_window"]) / 1024.0;
        const double applicationMb = double(g_children->residentKb["bench_startup_application"]) / 1024.0;
        std::printf("resident set at the window shown: %.1f MB beside a bare window's %.1f MB = %.2fx\n",
                    applicationMb, bareMb, bareMb > 0 ? applicationMb / bareMb : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    return runTimedBenchmarks(argc, argv, printRatios, [] { g_children.reset(); });
}
