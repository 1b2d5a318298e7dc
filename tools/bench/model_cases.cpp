#include "bench/model_cases.h"

#include "model/accel.h"
#include "bench/case_support.h"
#include "model/front.h"
#include "bench/lap_timer.h"
#include "bench/sine_bound.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace soliton {

// Every iteration of a case starts from the same state, restored before the
// timed call where that call changes it, so that each iteration does the same
// work; every case reports its time per pendulum in ns.
// Where a case is compared with a yardstick (the sines a step needs, or the
// step itself), the two are timed one after the other in every iteration and
// their ratio is formed from the sums: both see the same machine, however
// busy it is.

namespace {

// The 4 (2N - 1) sines of one step: ns_per_pendulum is per pendulum-step.
void SineBoundCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const std::vector<long double> arguments = StepSineArguments(StartOf(start, n));
    std::vector<long double> out(arguments.size());
    double sines = 0;
    for (auto _ : state) {
        LapTimer timer;
        Sines(arguments, out);
        const double t = timer.Lap();
        state.SetIterationTime(t);
        sines += t;
    }
    ReportPerPendulum(state, sines, n);
}

// Times work in every iteration, after prepare (untimed), and right after it
// the sines of arguments: ns_per_pendulum is per pendulum-call of work, and
// x_bound is the time of work over that of the sines.
template <class Prepare, class Work>
void AgainstSines(benchmark::State& state, std::int32_t n, std::span<const long double> arguments, Prepare prepare,
                  Work work)
{
    std::vector<long double> out(arguments.size());
    double worked = 0;
    double sines = 0;
    for (auto _ : state) {
        prepare();
        LapTimer timer;
        work();
        const double t = timer.Lap();
        Sines(arguments, out);
        sines += timer.Lap();
        state.SetIterationTime(t);
        worked += t;
    }
    ReportPerPendulum(state, worked, n);
    state.counters["x_bound"] = worked / sines;
}

// One evaluation of the equations of motion at the start state, against its
// own 2N - 1 sines: ns_per_pendulum is per pendulum-evaluation (a step makes
// four). Accel reads the parameters of Sol and changes nothing of the model,
// so the state is restored once.
void AccelCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const ModelSnapshot& snapshot = StartOf(start, n);
    const std::vector<long double> arguments = StepSineArguments(snapshot);
    const std::span<const long double> ownSines(arguments.data(), 2 * static_cast<std::size_t>(n) - 1);
    std::vector<long double> a(n);
    snapshot.Restore();
    AgainstSines(state, n, ownSines, [] {}, [&] { Accel(snapshot.sol.Phi, snapshot.sol.Omega, a); });
}

// One step from the start state, against the sines of that very step:
// ns_per_pendulum is per pendulum-step.
void StepCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const ModelSnapshot& snapshot = StartOf(start, n);
    const std::vector<long double> arguments = StepSineArguments(snapshot);
    AgainstSines(state, n, arguments, [&] { snapshot.Restore(); }, [] { StepRK(); });
}

// The front refreshed after a released step, against that step:
// ns_per_pendulum is per pendulum-scan, which is also what it adds to each
// released step of a tick.
void FrontCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const ModelSnapshot& snapshot = StartOf(start, n);
    double step = 0;
    double front = 0;
    for (auto _ : state) {
        snapshot.Restore();
        LapTimer timer;
        StepRK();
        step += timer.Lap();
        FindFront();
        const double t = timer.Lap();
        state.SetIterationTime(t);
        front += t;
    }
    ReportPerPendulum(state, front, n);
    state.counters["x_step"] = front / step;
}

// The model's share of one tick of the window's timer: ns_per_pendulum is
// per pendulum-step.
void TickCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    TimeTicks(state, start, n, TickSteps);
}

} // namespace

void RegisterModelCases()
{
    for (BenchStart start : {BenchStart::GeneralAngles, BenchStart::AfterDrive}) {
        for (std::int32_t n : {22, 1000, 100000}) {
            Register("SineBound", SineBoundCase, start, n);
            Register("Accel", AccelCase, start, n);
            Register("StepRK", StepCase, start, n);
        }
        for (std::int32_t n : {22, 1000})
            Register("Tick", TickCase, start, n);
    }
    for (std::int32_t n : {22, 1000})
        Register("FindFront", FrontCase, BenchStart::AfterDrive, n);
}

} // namespace soliton
