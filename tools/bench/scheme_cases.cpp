#include "bench/scheme_cases.h"

#include "bench/case_support.h"
#include "bench/lap_timer.h"
#include "bench/sine_bound.h"
#include "model/doublekernels.h"
#include "model/engine.h"
#include "model/threads.h"
#include "text/parameters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace soliton {

// The integrators beside the reference step. As elsewhere, the work and its
// yardstick are timed one after the other in every iteration, from the same
// state, and their ratio formed from the sums.

namespace {

// The threads a case runs with, put back to every core when it ends.
class ThreadsFor {
public:
    explicit ThreadsFor(int threads) { SetModelThreads(threads); }
    ~ThreadsFor() { SetModelThreads(0); }
};

// Steps timed back to back, as a run takes them: the symplectic scheme's
// first step after a restore evaluates once more than the rest.
constexpr int StepsInARow = 10;

// Evaluations of the equations in StepsInARow steps from a restored row.
int Evaluations(Integrator method)
{
    return method == Integrator::Symplectic ? 7 + 6 * (StepsInARow - 1) : 4 * StepsInARow;
}

// The default chain of n pendulums without friction (which the symplectic
// scheme refuses and which costs next to nothing), released in its first
// step and then given the angles and velocities of start.
class SchemeStart {
public:
    SchemeStart(Precision precision, Integrator method, BenchStart start, std::int32_t n)
        : snapshot_(StartOf(start, n)), engine_(MakeEngine(precision))
    {
        ChainParams p = DefaultChainParams();
        p.Count = n;
        p.Mu = 0;
        p.UseMaxAngle = true;
        p.MaxAngle = -1;
        engine_->SetScheme({method, Drive::Exact});
        engine_->Init(p);
        engine_->Step();
    }

    Engine& Restore()
    {
        for (std::int32_t i = 0; i < engine_->Count(); ++i)
            engine_->SetPendulum(i, snapshot_.sol.Phi[static_cast<std::size_t>(i)],
                                 snapshot_.sol.Omega[static_cast<std::size_t>(i)]);
        return *engine_;
    }

private:
    ModelSnapshot snapshot_;
    std::unique_ptr<Engine> engine_;
};

// StepsInARow steps of method on one thread against the sines of as many
// evaluations, taken from the reference step's arguments from the same
// state: ns_per_pendulum is per pendulum-step, x_bound the steps' time over
// that of their sines.
template <Precision Kind, Integrator Method>
void SchemeStepCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    const ThreadsFor one(1);
    SchemeStart row(Kind, Method, start, n);
    const std::vector<long double> step = StepSineArguments(StartOf(start, n));
    const std::size_t perEvaluation = 2 * static_cast<std::size_t>(n) - 1;
    std::vector<long double> arguments;
    for (int e = 0; e < Evaluations(Method); ++e) {
        const auto from = step.begin() + static_cast<std::ptrdiff_t>((e % 4) * perEvaluation);
        arguments.insert(arguments.end(), from, from + static_cast<std::ptrdiff_t>(perEvaluation));
    }
    const std::vector<double> doubleArguments(arguments.begin(), arguments.end());
    std::vector<long double> out(arguments.size());
    std::vector<double> doubleOut(arguments.size());
    double stepped = 0;
    double sines = 0;
    for (auto _ : state) {
        Engine& engine = row.Restore();
        LapTimer timer;
        for (int s = 0; s < StepsInARow; ++s)
            engine.Step();
        const double t = timer.Lap();
        if (Kind == Precision::Double)
            VectorSines(doubleArguments.data(), doubleOut.data(), doubleArguments.size());
        else
            Sines(arguments, out);
        sines += timer.Lap();
        state.SetIterationTime(t);
        stepped += t;
    }
    ReportPerPendulum(state, stepped, n, StepsInARow);
    state.counters["x_bound"] = stepped / sines;
}

// The time steps each scheme needs to keep the default chain's energy within
// 1e-8 of its value at the drive's end over the 10 s after it (the largest
// of the steps 1e-4 s times powers of 2, and 1.2e-3 and 2.4e-3, that does:
// see docs/numerics.md).
long double NeededStep(Integrator method)
{
    switch (method) {
    case Integrator::Rkn4:
        return 8e-4L;
    case Integrator::Symplectic:
        return 6.4e-3L;
    case Integrator::Classic:
        break;
    }
    return 1e-4L;
}

// The default chain driven exactly, then 10 simulated seconds after the
// drive's end at the step the scheme needs: ms_per_sim_s is the time of the
// steps per simulated second, worst_rel_dE the largest relative energy error
// seen (every 100 steps, untimed), dt the step.
template <Precision Kind, Integrator Method>
void CostPerSecondCase(benchmark::State& state, BenchStart, std::int32_t)
{
    const std::unique_ptr<Engine> engine = MakeEngine(Kind);
    engine->SetScheme({Method, Drive::Exact});
    ChainParams p = DefaultChainParams();
    p.Mu = 0;
    p.Dt = NeededStep(Method);
    double seconds = 0;
    long double worst = 0;
    for (auto _ : state) {
        engine->Init(p);
        while (engine->Driving())
            engine->Step();
        const long double energy = engine->KineticEnergy() + engine->PotentialEnergy() + engine->SpringEnergy();
        const long double released = engine->Time();
        double timed = 0;
        while (engine->Time() < released + 10) {
            LapTimer timer;
            for (int s = 0; s < 100; ++s)
                engine->Step();
            timed += timer.Lap();
            const long double now = engine->KineticEnergy() + engine->PotentialEnergy() + engine->SpringEnergy();
            worst = std::max(worst, std::fabs(now - energy) / energy);
        }
        state.SetIterationTime(timed);
        seconds += timed;
    }
    state.counters["ms_per_sim_s"] = seconds / static_cast<double>(state.iterations()) / 10 * 1000;
    state.counters["worst_rel_dE"] = static_cast<double>(worst);
    state.counters["dt"] = static_cast<double>(p.Dt);
}

} // namespace

void RegisterSchemeCases()
{
    const BenchStart general = BenchStart::GeneralAngles;
    for (std::int32_t n : {22, 1000, 100000}) {
        Register("Rkn4Extended", SchemeStepCase<Precision::Extended, Integrator::Rkn4>, general, n);
        Register("SymplecticExtended", SchemeStepCase<Precision::Extended, Integrator::Symplectic>, general, n);
    }
    for (std::int32_t n : {22, 10000, 100000}) {
        Register("Rkn4Double", SchemeStepCase<Precision::Double, Integrator::Rkn4>, general, n);
        Register("SymplecticDouble", SchemeStepCase<Precision::Double, Integrator::Symplectic>, general, n);
    }
    Register("CostPerSecondClassic", CostPerSecondCase<Precision::Extended, Integrator::Classic>,
             BenchStart::AfterDrive, 22);
    Register("CostPerSecondRkn4", CostPerSecondCase<Precision::Extended, Integrator::Rkn4>, BenchStart::AfterDrive, 22);
    Register("CostPerSecondSymplectic", CostPerSecondCase<Precision::Extended, Integrator::Symplectic>,
             BenchStart::AfterDrive, 22);
    Register("CostPerSecondClassicDouble", CostPerSecondCase<Precision::Double, Integrator::Classic>,
             BenchStart::AfterDrive, 22);
    Register("CostPerSecondRkn4Double", CostPerSecondCase<Precision::Double, Integrator::Rkn4>, BenchStart::AfterDrive,
             22);
    Register("CostPerSecondSymplecticDouble", CostPerSecondCase<Precision::Double, Integrator::Symplectic>,
             BenchStart::AfterDrive, 22);
}

} // namespace soliton
