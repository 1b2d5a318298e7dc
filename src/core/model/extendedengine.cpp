#include "model/extendedengine.h"

#include "model/accel.h"
#include "model/energy.h"
#include "model/fpfault.h"
#include "model/front.h"
#include "model/step.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace soliton {

namespace {

// Whether an extended engine lives, holding the process's one chain.
std::atomic<bool> chainHeld{false};

} // namespace

ExtendedEngine::ExtendedEngine()
{
    if (chainHeld.exchange(true))
        throw std::runtime_error("An extended engine already works on the process's one extended chain; a second "
                                 "would share its row: end the first, or use the double engine");
}

ExtendedEngine::~ExtendedEngine()
{
    chainHeld = false;
}

void ExtendedEngine::Init(const ChainParams& params)
{
    CheckScheme(scheme_, params);
    CheckEnds(ends_, params);
    InitChain(params);
    params_ = params;
    clock_ = {0, 0, params.AngularVelocity};
    stepper_.Forget();
    TakeEnds();
}

void ExtendedEngine::SetEnds(const Ends& ends)
{
    if (Sol.N >= 2)
        CheckEnds(ends, params_);
    ends_ = ends;
    stepper_.Forget();
    TakeEnds();
}

void ExtendedEngine::TakeEnds()
{
    if (Sol.N < 2 || ends_ == DefaultEnds)
        return;
    if (!DrivenFirst(ends_) && Sol.Driving) {
        Sol.Driving = false;
        Sol.Omega[0] = 0;
    }
    for (std::int32_t i : {0, Sol.N - 1})
        if (HeldAtRest(ends_, i, Sol.N))
            Sol.Omega[static_cast<std::size_t>(i)] = 0;
}

void ExtendedEngine::SetScheme(const Scheme& scheme)
{
    CheckScheme(scheme, params_);
    if (Sol.N >= 2 && Sol.Driving && scheme.DriveMode == Drive::Exact && scheme_.DriveMode != Drive::Exact)
        clock_ = {Sol.Phi[0], Sol.Time, params_.AngularVelocity};
    scheme_ = scheme;
    stepper_.Forget();
}

std::int32_t ExtendedEngine::Count() const
{
    return Sol.N;
}

void ExtendedEngine::Step()
{
    if (!(ends_ == DefaultEnds)) {
        StepWithEnds();
        return;
    }
    if (scheme_ == Scheme{}) {
        StepRK();
        return;
    }
    if (Sol.N < 2)
        throw std::logic_error("There is no chain to step: build one with at least 2 pendulums first");
    const std::size_t n = static_cast<std::size_t>(Sol.N);
    const SchemeRow<long double> row{Sol.Phi, Sol.Omega, Sol.Time, Sol.Driving, Sol.Dt, Sol.UseMaxAngle, Sol.MaxAngle};
    stepper_.Step(scheme_, row, clock_, [n](const long double* p, const long double* v, long double* a) {
        Accel({p, n}, {v, n}, {a, n});
    });
}

void ExtendedEngine::StepWithEnds()
{
    if (Sol.N < 2)
        throw std::logic_error("There is no chain to step: build one with at least 2 pendulums first");
    const std::size_t n = static_cast<std::size_t>(Sol.N);
    const bool firstHeld = HeldAtRest(ends_, 0, Sol.N);
    const bool lastHeld = HeldAtRest(ends_, Sol.N - 1, Sol.N);
    const bool ring = ends_.Ring;
    const SchemeRow<long double> row{Sol.Phi, Sol.Omega, Sol.Time, Sol.Driving, Sol.Dt, Sol.UseMaxAngle, Sol.MaxAngle};
    // A held end has no acceleration and, at rest, stays exactly where it
    // stands in every stage of every scheme.
    stepper_.Step(scheme_, row, clock_, [=](const long double* p, const long double* v, long double* a) {
        Accel({p, n}, {v, n}, {a, n});
        if (ring)
            CloseRing({p, n}, {v, n}, {a, n});
        if (firstHeld)
            a[0] = 0;
        if (lastHeld)
            a[n - 1] = 0;
    });
}

void ExtendedEngine::DriveAgain()
{
    if (Sol.N < 2)
        throw std::logic_error("There is no chain to drive again: build one with at least 2 pendulums first");
    if (!DrivenFirst(ends_))
        throw std::logic_error("Drive again needs a driven first pendulum, and the row's ends are " + EndsName(ends_));
    if (Sol.UseMaxAngle)
        throw std::logic_error("Drive again works in full-turn mode only: in max-angle mode the end of the drive "
                               "stops the whole row");
    // remainder is exact, so the angle changes by whole turns of TwoPi, the
    // drive's own limit.
    const long double angle = std::remainder(Sol.Phi[0], TwoPi);
    Sol.Phi[0] = angle;
    Sol.Omega[0] = params_.AngularVelocity;
    Sol.Driving = true;
    clock_ = {angle, Sol.Time, params_.AngularVelocity};
}

std::int32_t ExtendedEngine::FindFront()
{
    return soliton::FindFront();
}

std::int32_t ExtendedEngine::Front() const
{
    return FrontIndex;
}

long double ExtendedEngine::Time() const
{
    return Sol.Time;
}

bool ExtendedEngine::Driving() const
{
    return Sol.Driving;
}

long double ExtendedEngine::Angle(std::int32_t i) const
{
    return Sol.Phi[static_cast<std::size_t>(i)];
}

long double ExtendedEngine::AngularVelocity(std::int32_t i) const
{
    return Sol.Omega[static_cast<std::size_t>(i)];
}

void ExtendedEngine::ReadRow(std::span<long double> angles, std::span<long double> velocities) const
{
    CheckRowLength(angles.size(), velocities.size(), Count());
    std::copy_n(Sol.Phi.begin(), angles.size(), angles.begin());
    std::copy_n(Sol.Omega.begin(), velocities.size(), velocities.begin());
}

void ExtendedEngine::WriteRow(std::span<const long double> angles, std::span<const long double> velocities)
{
    CheckRowLength(angles.size(), velocities.size(), Count());
    std::copy(angles.begin(), angles.end(), Sol.Phi.begin());
    std::copy(velocities.begin(), velocities.end(), Sol.Omega.begin());
    if (!angles.empty() && Sol.Driving)
        clock_ = {angles[0], Sol.Time, params_.AngularVelocity};
    TakeEnds();
}

void ExtendedEngine::SetPendulum(std::int32_t i, long double angle, long double angularVelocity)
{
    if (i < 0 || i >= Sol.N)
        throw std::out_of_range("There is no pendulum " + std::to_string(i) + " in a row of " + std::to_string(Sol.N));
    Sol.Phi[static_cast<std::size_t>(i)] = angle;
    Sol.Omega[static_cast<std::size_t>(i)] = angularVelocity;
    if (i == 0 && Sol.Driving)
        clock_ = {angle, Sol.Time, params_.AngularVelocity};
    TakeEnds();
}

long double ExtendedEngine::KineticEnergy() const
{
    return soliton::KineticEnergy();
}

long double ExtendedEngine::PotentialEnergy() const
{
    return soliton::PotentialEnergy();
}

long double ExtendedEngine::SpringEnergy() const
{
    const long double bands = soliton::SpringEnergy();
    if (!ends_.Ring || Sol.N < 2)
        return bands;
    ClearFloatingPointFaults();
    const long double closing =
        (1 - std::cos(Sol.Phi[Sol.N - 1] - Sol.Phi[0])) * ((Sol.SpringK * Sol.ArmLength) * Sol.ArmLength);
    const long double sum = bands + closing;
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

EngineState ExtendedEngine::SaveState() const
{
    if (Sol.N < 2)
        throw std::logic_error("There is no chain to save: build one with at least 2 pendulums first");
    EngineState state;
    state.Precision = soliton::Precision::Extended;
    state.Params = params_;
    state.Method = scheme_;
    state.Ends = ends_;
    state.Angles = Sol.Phi;
    state.Velocities = Sol.Omega;
    state.Time = Sol.Time;
    state.Driving = Sol.Driving;
    state.Front = FrontIndex;
    state.DriveStartAngle = clock_.StartAngle;
    state.DriveStartTime = clock_.StartTime;
    state.DriveRate = clock_.Rate;
    for (std::size_t s = 0; s < 3; ++s)
        state.CarriedStageVelocities[s] = K[s].Vel[0];
    return state;
}

void ExtendedEngine::RestoreState(const EngineState& state)
{
    CheckEngineState(state, soliton::Precision::Extended);
    std::vector<long double> phi = state.Angles;
    std::vector<long double> omega = state.Velocities;
    // The last call that can fail, and it changes nothing when it does.
    InitChain(state.Params);
    Sol.Phi.swap(phi);
    Sol.Omega.swap(omega);
    Sol.Time = state.Time;
    Sol.Driving = state.Driving;
    FrontIndex = state.Front;
    for (std::size_t s = 0; s < 3; ++s)
        K[s].Vel[0] = state.CarriedStageVelocities[s];
    params_ = state.Params;
    scheme_ = state.Method;
    ends_ = state.Ends;
    clock_ = {state.DriveStartAngle, state.DriveStartTime, state.DriveRate};
    // The symplectic step's kept accelerations are formed afresh: without
    // friction they are the same bits at the same angles (only the sign of a
    // zero friction term could differ, and only where it adds to nothing).
    stepper_.Forget();
}

} // namespace soliton
