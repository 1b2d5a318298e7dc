#include "bench/engine_cases.h"

#include "bench/case_support.h"
#include "bench/draw_cases.h"
#include "model/doubleengine.h"
#include "form/drawchain.h"
#include "model/front.h"
#include "bench/lap_timer.h"
#include "text/parameters.h"
#include "bench/sine_bound.h"
#include "bench/sleef_sines.h"
#include "model/threads.h"
#include "model/doublekernels.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace soliton {

// The double engine against its own sines and against the extended engine,
// each step split over one or two threads, and the keeping up of either
// engine with the window's timer. As in model_cases.cpp, the two things
// compared are timed one after the other in every iteration, from the same
// state, and their ratio formed from the sums.

namespace {

// The threads a case runs with, put back to every core when it ends.
class ThreadsFor {
public:
    explicit ThreadsFor(int threads) { SetModelThreads(threads); }
    ~ThreadsFor() { SetModelThreads(0); }
};

// The double engine in the start state of the extended one: the same
// parameters, angles and velocities, released.
const DoubleEngine& DoubleStartOf(BenchStart start, std::int32_t n)
{
    static std::map<std::pair<BenchStart, std::int32_t>, DoubleEngine> built;
    const auto key = std::make_pair(start, n);
    auto found = built.find(key);
    if (found != built.end())
        return found->second;
    const ModelSnapshot& snapshot = StartOf(start, n);
    ChainParams p = DefaultChainParams();
    p.Count = n;
    p.UseMaxAngle = true;
    p.MaxAngle = -1; // released in the first step
    DoubleEngine engine;
    engine.Init(p);
    engine.Step();
    for (std::int32_t i = 0; i < n; ++i)
        engine.SetPendulum(i, snapshot.sol.Phi[i], snapshot.sol.Omega[i]);
    return built.emplace(key, engine).first->second;
}

// The sine arguments of one step of the double engine from start: those of
// the extended step, in double, which differ from them in bits that do not
// change the time a sine takes.
std::vector<double> DoubleSineArguments(BenchStart start, std::int32_t n)
{
    const std::vector<long double> extended = StepSineArguments(StartOf(start, n));
    return std::vector<double>(extended.begin(), extended.end());
}

// Highway's sines of a step against SLEEF's: ns_per_pendulum is Highway's
// per pendulum-step, x_sleef SLEEF's time over Highway's.
void SineLibrariesCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const std::vector<double> arguments = DoubleSineArguments(start, n);
    std::vector<double> out(arguments.size());
    double highway = 0;
    double sleef = 0;
    for (auto _ : state) {
        LapTimer timer;
        VectorSines(arguments.data(), out.data(), arguments.size());
        const double t = timer.Lap();
        SleefSines(arguments.data(), out.data(), arguments.size());
        sleef += timer.Lap();
        state.SetIterationTime(t);
        highway += t;
    }
    ReportPerPendulum(state, highway, n);
    state.counters["x_sleef"] = sleef / highway;
    state.SetLabel(std::string(VectorSineTarget()) + " / sleef " + SleefSineWidth());
}

// One step of the double engine on one thread against its vectorised sines
// (x_bound) and against one step of the extended engine on one thread from
// the same state (x_faster: the extended step's time over the double one's).
void DoubleStepCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const ThreadsFor one(1);
    const DoubleEngine& snapshot = DoubleStartOf(start, n);
    const ModelSnapshot& extendedStart = StartOf(start, n);
    const std::vector<double> arguments = DoubleSineArguments(start, n);
    std::vector<double> out(arguments.size());
    DoubleEngine engine = snapshot;
    double stepped = 0;
    double sines = 0;
    double extended = 0;
    for (auto _ : state) {
        engine = snapshot;
        extendedStart.Restore();
        LapTimer timer;
        engine.Step();
        const double t = timer.Lap();
        VectorSines(arguments.data(), out.data(), arguments.size());
        sines += timer.Lap();
        StepRK();
        extended += timer.Lap();
        state.SetIterationTime(t);
        stepped += t;
    }
    ReportPerPendulum(state, stepped, n);
    state.counters["x_bound"] = stepped / sines;
    state.counters["x_faster"] = extended / stepped;
}

// Steps timed back to back in each thread case, as a tick runs them: the
// first step after a restore finds the row in the cache of the thread that
// restored it and the helpers asleep, which a running animation never does.
constexpr int StepsInARow = 10;

// The same steps on one thread, then on two: ns_per_pendulum is per
// pendulum-step on two threads, x_threads the time on one over that on two.
template <class Restore, class Step>
void AgainstOneThread(benchmark::State& state, std::int32_t n, Restore restore, Step step)
{
    const auto steps = [&] {
        for (int s = 0; s < StepsInARow; ++s)
            step();
    };
    double one = 0;
    double two = 0;
    for (auto _ : state) {
        SetModelThreads(1);
        restore();
        LapTimer timer;
        steps();
        one += timer.Lap();
        SetModelThreads(2);
        restore();
        timer.Lap();
        steps();
        const double t = timer.Lap();
        state.SetIterationTime(t);
        two += t;
    }
    SetModelThreads(0);
    ReportPerPendulum(state, two, n, StepsInARow);
    state.counters["x_threads"] = one / two;
}

void ExtendedThreadsCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const ModelSnapshot& snapshot = StartOf(start, n);
    AgainstOneThread(state, n, [&] { snapshot.Restore(); }, [] { StepRK(); });
}

void DoubleThreadsCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const DoubleEngine& snapshot = DoubleStartOf(start, n);
    DoubleEngine engine = snapshot;
    AgainstOneThread(state, n, [&] { engine = snapshot; }, [&] { engine.Step(); });
}

// A whole tick of the window's timer on two threads: 300 steps, the front
// refreshed after each one taken with the drive off, and the redraw.
// ns_per_pendulum is per pendulum-step, pct_interval the share of the 100 ms
// interval.
void ExtendedKeepUpCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const ThreadsFor two(2);
    TimeTicks(state, start, n, [] {
        TickSteps();
        DrawChain(BenchForm());
    });
}

// The same with the double engine; the redraw, which reads Sol, is given its
// angles first.
void DoubleKeepUpCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const ThreadsFor two(2);
    const DoubleEngine& snapshot = DoubleStartOf(start, n);
    StartOf(start, n).Restore();
    DoubleEngine engine = snapshot;
    double ticks = 0;
    for (auto _ : state) {
        engine = snapshot;
        LapTimer timer;
        for (int s = 0; s < DefaultTickSteps; ++s) {
            engine.Step();
            if (!engine.Driving())
                engine.FindFront();
        }
        for (std::int32_t i = 0; i < n; ++i)
            Sol.Phi[static_cast<std::size_t>(i)] = engine.Angle(i);
        FrontIndex = engine.Front();
        DrawChain(BenchForm());
        const double t = timer.Lap();
        state.SetIterationTime(t);
        ticks += t;
    }
    ReportPerPendulum(state, ticks, n, DefaultTickSteps);
    ReportShareOfInterval(state, ticks);
}

} // namespace

void RegisterEngineCases()
{
    const BenchStart general = BenchStart::GeneralAngles;
    for (std::int32_t n : {22, 10000, 100000}) {
        Register("SineLibraries", SineLibrariesCase, general, n);
        Register("DoubleStep", DoubleStepCase, general, n);
    }
    for (std::int32_t n : {22, 10000, 100000})
        Register("DoubleThreads", DoubleThreadsCase, general, n);
    for (std::int32_t n : {22, 10000})
        Register("ExtendedThreads", ExtendedThreadsCase, general, n);
    for (std::int32_t n : {22, 1000})
        Register("ExtendedThreads", ExtendedThreadsCase, BenchStart::AfterDrive, n);
    Register("ExtendedKeepUp", ExtendedKeepUpCase, general, 350);
    for (std::int32_t n : {30000, 40000})
        Register("DoubleKeepUp", DoubleKeepUpCase, general, n);
}

} // namespace soliton
