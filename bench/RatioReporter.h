// Benchmark support: a console reporter that keeps each run's time per iteration and prints
// ours against the other implementation's as time ratios at the end, by CPU time or, for
// work spread over threads, by wall time.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Plain runs, or the medians of repeated runs (which a busy machine moves least).
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            bool plain = run.run_type == Run::RT_Iteration;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (plain || median) {
                // The name as registered: without the "/manual_time" or "/real_time" suffix.
                std::string name = run.run_name.str();
                const std::string& suffix = run.run_name.time_type;
                if (!suffix.empty() && name.size() > suffix.size())
                    name.erase(name.size() - suffix.size() - 1);
                cpuTimes[name] = run.GetAdjustedCPUTime();
                wallTimes[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    enum Clock { CPU_TIME, WALL_TIME };

    // Each pair names ours first and the other second. CPU time, as the machine may be
    // shared; wall time for runs on several threads.
    void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs, Clock clock = CPU_TIME,
                     const char* title = "case (ours / other)") const
    {
        const std::map<std::string, double>& times = clock == CPU_TIME ? cpuTimes : wallTimes;
        std::printf("\n%-36s %15s\n", title, clock == CPU_TIME ? "CPU time ratio" : "wall time ratio");
        for (const auto& pair : pairs) {
            auto ours = times.find(pair.first), other = times.find(pair.second);
            if (ours == times.end() || other == times.end() || other->second <= 0) {
                std::printf("%-36s %15s\n", pair.first.c_str(), "n/a");
                continue;
            }
            std::printf("%-36s %15.2f\n", pair.first.substr(0, pair.first.rfind('/')).c_str(),
                        ours->second / other->second);
        }
    }

private:
    std::map<std::string, double> cpuTimes, wallTimes;
};

// Runs the registered benchmarks through a RatioReporter and prints the pairs' ratios.
inline int RunWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}
