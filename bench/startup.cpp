// Start-up of the application to its window shown (bench_startup_application, linked as the
// application is), beside a bare Qt window (bench_bare_window, linked against Qt alone). The same bare
// window loading every library the application links (bench_linked_window) shows how much of the
// difference is loading those libraries, before any of the application's code runs; with one line of
// text (bench_text_window, bench_linked_text_window) it shows what words alone cost a window, and
// both together, the least any window with words and these libraries can take: the floor the
// application's start is held to (target: within 1.2 times it), each child's median start beside the
// others'. Each run is a fresh process that exits at its window's first expose and prints its
// resident set then; the time is the whole process, from start to exit. The application starts as a returning user's would: one
// untimed run first leaves its data folder (secure store, settings) behind in a temporary home, with
// no session bus, so no keyring is asked. Run under a real X server for a real mapping, one that
// stays up between clients as a desktop's does (xvfb-run -a -s -noreset build/bench/bench_startup):
// a server that resets when its last client leaves compiles its keymap again for every child, which
// adds the same tens of milliseconds to both sides. Without DISPLAY the children use the offscreen
// platform, whose bare window reads no font configuration and draws no text.
// Run: build/bench/bench_startup

#include "TimedRuns.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The children, by the short name the summary uses.
const std::pair<const char*, const char*> kChildren[] = {
    {"bare", "bench_bare_window"},
    {"linked", "bench_linked_window"},
    {"text", "bench_text_window"},
    {"linked_text", "bench_linked_text_window"},
    {"application", "bench_startup_application"},
};
std::map<std::string, std::vector<double>> g_startMs; // every start of each child, by short name

// Each iteration is one round: every child started once, the first one moving on by one each round.
// The rounds interleave the children, so a machine whose load drifts during the run weighs on all of
// them alike; ten starts of one child after ten of another would put the drift between them.
void BM_Rounds(benchmark::State& state) {
    for (const auto& [name, program] : kChildren)
        runOnce(sibling(QString::fromLatin1(program))); // leaves the data folder behind, warms the cache
    constexpr int kCount = int(std::size(kChildren));
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            const auto& [name, program] = kChildren[(round + i) % kCount];
            QElapsedTimer clock;
            clock.start();
            const long rss = runOnce(sibling(QString::fromLatin1(program)));
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (rss < 0) {
                state.SkipWithError("a child did not show its window");
                return;
            }
            g_startMs[name].push_back(ms);
            g_children->residentKb[program] = rss;
        }
        ++round;
    }
}
BENCHMARK(BM_Rounds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

std::optional<double> medianStart(const std::string& child) {
    const auto found = g_startMs.find(child);
    if (found == g_startMs.end() || found->second.empty())
        return std::nullopt;
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

void printRatios(const TimedRuns&) {
    printLoadAverage();
    const auto bare = medianStart("bare");
    const auto application = medianStart("application");
    // The floor: no window with words in it that loads these libraries starts sooner.
    const auto floor = medianStart("linked_text");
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
    beside("the bare window loading the application's libraries", medianStart("linked"));
    beside("the bare window showing one line of text", medianStart("text"));
    beside("the bare window loading the libraries and showing one line of text", medianStart("linked_text"));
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
