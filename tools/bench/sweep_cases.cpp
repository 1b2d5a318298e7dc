// A sweep of 16 runs with soliton-run, on one core and on two: the study's
// processes should share the work out with little lost to running them.

#include "bench/lap_timer.h"
#include "bench/run_program.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace soliton {

namespace {

// Sixteen runs of about half a second each: the default row for 200 ticks,
// at sixteen frictions. The drive lasts past the 6 s of each, so that every
// run costs the same and no single long run is left alone at the end; and
// starting the program and a process per run weighs little against them.
const std::vector<std::string> SweepOfSixteen = {"--ticks", "200", "--sweep", "friction=0:0.15:16"};

// Runs soliton-run with args and jobs jobs, its rows thrown away; false when
// it could not be started or did not end with status 0.
bool RunSweep(std::int64_t jobs)
{
    std::vector<std::string> args = SweepOfSixteen;
    args.insert(args.begin(), SOLITON_RUN);
    args.push_back("--jobs");
    args.push_back(std::to_string(jobs));
    return RunProgram(args);
}

// Each iteration times the sweep with one job and then with two, so that both
// see the same load on the machine; x_jobs is the first time over the second.
void SweepJobsCase(benchmark::State& state)
{
    double one = 0;
    double two = 0;
    for (auto _ : state) {
        LapTimer timer;
        if (!RunSweep(1)) {
            state.SkipWithError("soliton-run --jobs 1 failed");
            return;
        }
        one += timer.Lap();
        if (!RunSweep(2)) {
            state.SkipWithError("soliton-run --jobs 2 failed");
            return;
        }
        two += timer.Lap();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["s_jobs_1"] = one / iterations;
    state.counters["s_jobs_2"] = two / iterations;
    state.counters["x_jobs"] = one / two;
}

BENCHMARK(SweepJobsCase)->Name("SweepJobs")->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

} // namespace soliton
