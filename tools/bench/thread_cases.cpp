// Whole runs of soliton-run on one thread and with its default thread count,
// on an otherwise quiet machine and beside a busy process: the default must
// never be much slower than one thread, and must gain where a split pays.

#include "bench/lap_timer.h"
#include "bench/run_program.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soliton {

namespace {

// The default chain at a length, run for as many ticks as take about a
// second on one thread.
struct Row {
    std::int32_t pendulums;
    int ticks;
};

constexpr Row Rows[] = {{300, 33}, {3000, 5}, {100000, 1}};

// Runs of each kind per case, one of each in turn.
constexpr int Rounds = 5;

// Runs the default chain of row; threads "" for the default; false when the
// run failed.
bool RunRow(const Row& row, const std::string& threads)
{
    std::vector<std::string> args = {SOLITON_RUN, "--pendulums", std::to_string(row.pendulums), "--ticks",
                                     std::to_string(row.ticks)};
    if (!threads.empty()) {
        args.push_back("--threads");
        args.push_back(threads);
    }
    return RunProgram(args);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each iteration times a run with --threads 1 and then one with the default,
// so that both see the same load. s_one and s_default are the medians of
// their wall times, x_default the first over the second (above 1: the
// default is faster).
void DefaultThreadsCase(benchmark::State& state, Row row, bool busy)
{
    std::optional<BusyProcess> spinning;
    if (busy && !spinning.emplace().Running()) {
        state.SkipWithError("the busy process could not be started");
        return;
    }
    std::vector<double> one;
    std::vector<double> automatic;
    for (auto _ : state) {
        LapTimer timer;
        const bool oneRan = RunRow(row, "1");
        one.push_back(timer.Lap());
        const bool defaultRan = RunRow(row, "");
        const double t = timer.Lap();
        if (!oneRan || !defaultRan) {
            state.SkipWithError("soliton-run failed");
            break;
        }
        automatic.push_back(t);
        state.SetIterationTime(t);
    }
    if (automatic.empty())
        return;
    state.counters["s_one"] = Median(one);
    state.counters["s_default"] = Median(automatic);
    state.counters["x_default"] = Median(one) / Median(automatic);
}

const bool registered = [] {
    for (const Row& row : Rows)
        for (const bool busy : {false, true}) {
            const std::string name =
                std::string("DefaultThreads/") + (busy ? "busy" : "idle") + "/" + std::to_string(row.pendulums);
            benchmark::RegisterBenchmark(name.c_str(), DefaultThreadsCase, row, busy)
                ->Iterations(Rounds)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    return true;
}();

} // namespace

} // namespace soliton
