// Benchmark support: a console reporter that keeps each run's time per iteration and prints
// ours against the other implementation's as time ratios at the end.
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
        // Plain runs, or the means when only aggregates are reported; CPU time, as the
        // machine may be shared.
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            bool plain = run.run_type == Run::RT_Iteration;
            bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (plain || mean)
                times[run.run_name.str()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Each pair names ours first and the other second.
    void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const
    {
        std::printf("\n%-36s %12s\n", "case (ours / other)", "CPU time ratio");
        for (const auto& pair : pairs) {
            auto ours = times.find(pair.first), other = times.find(pair.second);
            if (ours == times.end() || other == times.end() || other->second <= 0) {
                std::printf("%-36s %12s\n", pair.first.c_str(), "n/a");
                continue;
            }
            std::printf("%-36s %12.2f\n", pair.first.substr(0, pair.first.rfind('/')).c_str(), ours->second / other->second);
        }
    }

private:
    std::map<std::string, double> times;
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
