// The main() of the store benchmarks: runs them as the application runs (local zone pinned, a Qt
// application object alive), prints the usual table, then a summary built from the runs' times.
#pragma once

#include "core/platform/LocalTimeZone.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

// Prints the runs as usual and keeps each one's real time per iteration, in the run's unit.
class TimedRuns final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    std::optional<double> time(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? std::nullopt : std::optional<double>(it->second);
    }

private:
    std::map<std::string, double> m_times;
};

// `summary` runs after the benchmarks; `release` then drops what they kept (stores, servers) while
// the application object still exists.
inline int runTimedBenchmarks(int argc, char** argv, const std::function<void(const TimedRuns&)>& summary,
                              const std::function<void()>& release) {
    pinLocalTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TimedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    summary(runs);
    std::fflush(stdout);
    benchmark::Shutdown();
    release();
    return 0;
}
