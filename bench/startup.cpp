// Start-up of the application to its window shown (bench_startup_application, linked as the
// application is), beside a bare Qt window (bench_bare_window, linked against Qt alone). The same bare
// window loading every library the application links (bench_linked_window) shows how much of the
// difference is loading those libraries, before any of the application's code runs; with one line of
// text (bench_text_window, bench_linked_text_window) it shows what words alone cost a window, and
// both together, the least any window with words and these libraries can take. Each run is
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

void measure(benchmark::State& state, const std::string& key, const QString& program) {
    runOnce(program); // leaves the data folder behind and warms the page cache
    long rss = 0;
    for (auto _ : state) {
        rss = runOnce(program);
        if (rss < 0) {
            state.SkipWithError("the child did not show its window");
            break;
        }
    }
    state.counters["rss_MB"] = double(rss) / 1024.0;
    g_children->residentKb[key] = rss;
}

void BM_BareWindow(benchmark::State& state) {
    measure(state, "bare", sibling(QStringLiteral("bench_bare_window")));
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_LinkedWindow(benchmark::State& state) {
    measure(state, "linked", sibling(QStringLiteral("bench_linked_window")));
}
BENCHMARK(BM_LinkedWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_TextWindow(benchmark::State& state) {
    measure(state, "text", sibling(QStringLiteral("bench_text_window")));
}
BENCHMARK(BM_TextWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_LinkedTextWindow(benchmark::State& state) {
    measure(state, "linked text", sibling(QStringLiteral("bench_linked_text_window")));
}
BENCHMARK(BM_LinkedTextWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Application(benchmark::State& state) {
    measure(state, "application", sibling(QStringLiteral("bench_startup_application")));
}
BENCHMARK(BM_Application)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void printRatios(const TimedRuns& runs) {
    printLoadAverage();
    const auto bare = runs.time("BM_BareWindow/iterations:10/real_time");
    const auto linked = runs.time("BM_LinkedWindow/iterations:10/real_time");
    const auto application = runs.time("BM_Application/iterations:10/real_time");
    if (bare && application)
        std::printf(
            "start-up to the window shown: %.1f ms beside a bare window's %.1f ms = %.2fx (target <= 1.5x)\n",
            *application, *bare, *application / *bare);
    const auto text = runs.time("BM_TextWindow/iterations:10/real_time");
    const auto linkedText = runs.time("BM_LinkedTextWindow/iterations:10/real_time");
    const auto beside = [&bare](const char* what, const std::optional<double>& time) {
        if (bare && time)
            std::printf("%s: %.1f ms = %.2fx the bare window\n", what, *time, *time / *bare);
    };
    beside("the bare window loading the application's libraries", linked);
    beside("the bare window showing one line of text", text);
    beside("the bare window loading the libraries and showing one line of text", linkedText);
    if (g_children) {
        const double bareMb = double(g_children->residentKb["bare"]) / 1024.0;
        const double applicationMb = double(g_children->residentKb["application"]) / 1024.0;
        std::printf("resident set at the window shown: %.1f MB beside a bare window's %.1f MB = %.2fx\n",
                    applicationMb, bareMb, bareMb > 0 ? applicationMb / bareMb : 0.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    return runTimedBenchmarks(argc, argv, printRatios, [] { g_children.reset(); });
}
