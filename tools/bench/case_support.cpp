/*
 * Helpers shared by the benchmark cases: the model's work of one timer tick, timing that tick from
 * a restored start state, registering a case under manual time, and turning summed seconds into
 * the per-pendulum and share-of-interval counters.
 */
#include "bench/case_support.h"

#include "model/front.h"
#include "bench/lap_timer.h"
#include "model/step.h"

#include <string>

namespace soliton {

namespace {

constexpr double TickInterval = 0.1; // s, the window's timer interval

} // namespace

void TickSteps()
{
    for (int s = 0; s < DefaultTickSteps; ++s) {
        StepRK();
        if (!Sol.Driving)
            FindFront();
    }
}

// The restore runs before the timer starts, so only tick is counted in the iteration's manual
// time.
void TimeTicks(benchmark::State& state, BenchStart start, std::int32_t n, void (*tick)())
{
    const ModelSnapshot& snapshot = StartOf(start, n);
    double ticks = 0;
    for (auto _ : state) {
        snapshot.Restore();
        LapTimer timer;
        tick();
        const double t = timer.Lap();
        state.SetIterationTime(t);
        ticks += t;
    }
    ReportPerPendulum(state, ticks, n, DefaultTickSteps);
    ReportShareOfInterval(state, ticks);
}

void Register(const char* name, Case run, BenchStart start, std::int32_t n)
{
    const std::string fullName = std::string(name) + "/" + StateName(start) + "/" + std::to_string(n);
    // With manual time the reported time is the sum of SetIterationTime values, which is why every
    // case times itself.
    benchmark::RegisterBenchmark(fullName.c_str(), run, start, n)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

void ReportPerPendulum(benchmark::State& state, double seconds, std::int32_t n, int callsPerIteration)
{
    const double calls = static_cast<double>(state.iterations()) * callsPerIteration;
    // E.g. 0.3 s over 10 iterations of 300 calls at n = 1000: 0.3e9 / (3000 x 1000) = 100 ns.
    state.counters["ns_per_pendulum"] = seconds * 1e9 / (calls * n);
}

void ReportShareOfInterval(benchmark::State& state, double seconds)
{
    // E.g. 0.05 s summed over 10 iterations is 5 ms each, 100 x 0.05 / (10 x 0.1) = 5 percent.
    state.counters["pct_interval"] = 100 * seconds / (static_cast<double>(state.iterations()) * TickInterval);
}

} // namespace soliton
