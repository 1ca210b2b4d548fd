// The main() of the store benchmarks: runs them as the application runs (local zone pinned, a Qt
// application object alive), prints the usual table, then a summary built from the runs' times.
#pragma once

#include "core/platform/LocalTimeZone.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// Prints the runs as usual and keeps each benchmark's real time per iteration, in the run's unit:
// the median of its repetitions, which Google Benchmark's own "median" row gives when it is printed
// (with --benchmark_report_aggregates_only only that row arrives).
class TimedRuns final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A run that stopped on an error measured nothing: its benchmark has no time.
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration)
                m_repetitions[name].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                m_medians[name] = run.GetAdjustedRealTime();
        }
    }

    std::optional<double> time(const std::string& name) const {
        if (const auto median = m_medians.find(name); median != m_medians.end())
            return median->second;
        const auto it = m_repetitions.find(name);
        if (it == m_repetitions.end() || it->second.empty())
            return std::nullopt;
        std::vector<double> times = it->second;
        const auto middle = times.begin() + std::ptrdiff_t(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        if (times.size() % 2 == 1)
            return *middle;
        return (*middle + *std::max_element(times.begin(), middle)) / 2;
    }

private:
    std::map<std::string, std::vector<double>> m_repetitions;
    std::map<std::string, double> m_medians;
};

// The machine's load beside the figures, so a run on a busy machine says so.
inline void printLoadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf("load average %.2f (1 min) at the end of the run\n", load[0]);
}

// `summary` runs after the benchmarks; `release` then drops what they kept (stores, servers) while
// the application object still exists. Widget benchmarks pass QApplication, which paints offscreen
// unless a platform is set, and may dress it in `setUp` (the application's theme) before they run.
template <typename Application = QCoreApplication>
int runTimedBenchmarks(int argc, char** argv, const std::function<void(const TimedRuns&)>& summary,
                       const std::function<void()>& release, const std::function<void()>& setUp = {}) {
    pinLocalTimeZone();
    if constexpr (!std::is_same_v<Application, QCoreApplication>) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application app(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    TimedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    summary(runs);
    std::fflush(stdout);
    benchmark::Shutdown();
    release();
    return 0;
}
