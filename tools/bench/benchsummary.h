#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace soliton {

// Google Benchmark's console output as it goes, then one table of the
// figures that matter, one row per case: the single run, or the median when
// the cases are repeated (--benchmark_repetitions).
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Row {
        std::string name;
        benchmark::UserCounters counters;
    };
    std::vector<Row> rows;
    std::int64_t repetitions = 1;
};

} // namespace soliton
