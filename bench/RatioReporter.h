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
        // Plain runs, or the medians when repetitions are reported; CPU time, as the machine
        // may be shared (a median shrugs off the odd slow run).
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            bool plain = run.run_type == Run::RT_Iteration;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (plain || median)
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
