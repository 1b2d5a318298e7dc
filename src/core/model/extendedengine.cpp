/*
 * Implements the extended-precision Engine on a Soliton row sol_, with its stage storage k_, the
 * remembered front, the exact drive's clock and a stepper that can keep accelerations between
 * steps. Init, SetScheme, SetEnds and RestoreState have the stepper forget what it kept. Init,
 * SetEnds, WriteRow and SetPendulum apply the ends again through TakeEnds. Step sends default ends
 * and scheme to StepRK, other ends to StepWithEnds, and other schemes to the stepper with Accel.
 */
#include "model/extendedengine.h"

#include "model/accel.h"
#include "model/energy.h"
#include "model/fpfault.h"
#include "model/front.h"
#include "model/rowinit.h"
#include "model/step.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace soliton {

void ExtendedEngine::Init(const ChainParams& params)
{
    // Scheme and ends are checked against the new parameters before InitChain rebuilds anything,
    // so a refused call leaves the old row.
    CheckScheme(scheme_, params);
    CheckEnds(ends_, params);
    InitChain(sol_, k_, front_, params);
    params_ = params;
    // The exact drive's clock restarts at angle 0 and time 0, at the new parameters' rate.
    clock_ = {0, 0, params.AngularVelocity};
    stepper_.Forget();
    TakeEnds();
}

void ExtendedEngine::SetEnds(const Ends& ends)
{
    // Without a row there is nothing to check against; Init checks the stored ends once a row is
    // built.
    if (sol_.N >= 2)
        CheckEnds(ends, params_);
    ends_ = ends;
    stepper_.Forget();
    TakeEnds();
}

void ExtendedEngine::TakeEnds()
{
    soliton::TakeEnds(sol_, ends_);
}

void ExtendedEngine::SetScheme(const Scheme& scheme)
{
    CheckScheme(scheme, params_);
    // The clock restarts only on switching into the exact drive while driving; a scheme that was
    // already exact keeps its running clock.
    if (sol_.N >= 2 && sol_.Driving && scheme.DriveMode == Drive::Exact && scheme_.DriveMode != Drive::Exact)
        clock_ = {sol_.Phi[0], sol_.Time, params_.AngularVelocity};
    scheme_ = scheme;
    stepper_.Forget();
}

std::int32_t ExtendedEngine::Count() const
{
    return sol_.N;
}

void ExtendedEngine::Step()
{
    // Ends are tested first: any ends but driven-free take StepWithEnds, even under the default
    // scheme.
    if (!(ends_ == DefaultEnds)) {
        StepWithEnds();
        return;
    }
    if (scheme_ == Scheme{}) {
        StepRK(sol_, k_);
        return;
    }
    if (sol_.N < 2)
        throw std::logic_error("There is no chain to step: build one with at least 2 pendulums first");
    const std::size_t n = static_cast<std::size_t>(sol_.N);
    const SchemeRow<long double> row{sol_.Phi, sol_.Omega, sol_.Time, sol_.Driving, sol_.Dt, sol_.UseMaxAngle, sol_.MaxAngle};
    stepper_.Step(scheme_, row, clock_, [this, n](const long double* p, const long double* v, long double* a) {
        Accel(sol_, {p, n}, {v, n}, {a, n});
    });
}

void ExtendedEngine::StepWithEnds()
{
    if (sol_.N < 2)
        throw std::logic_error("There is no chain to step: build one with at least 2 pendulums first");
    const std::size_t n = static_cast<std::size_t>(sol_.N);
    // Which ends are held depends only on ends_ and N, so it is worked out once per step rather
    // than in every stage.
    const bool firstHeld = HeldAtRest(ends_, 0, sol_.N);
    const bool lastHeld = HeldAtRest(ends_, sol_.N - 1, sol_.N);
    const bool ring = ends_.Ring;
    const SchemeRow<long double> row{sol_.Phi, sol_.Omega, sol_.Time, sol_.Driving, sol_.Dt, sol_.UseMaxAngle, sol_.MaxAngle};
    // A held end has no acceleration and, at rest, stays exactly where it
    // stands in every stage of every scheme.
    stepper_.Step(scheme_, row, clock_, [=, this](const long double* p, const long double* v, long double* a) {
        Accel(sol_, {p, n}, {v, n}, {a, n});
        if (ring)
            CloseRing(sol_, {p, n}, {v, n}, {a, n});
        if (firstHeld)
            a[0] = 0;
        if (lastHeld)
            a[n - 1] = 0;
    });
}

void ExtendedEngine::DriveAgain()
{
    // All three refusals come before anything is written, so a refused call leaves the row as it
    // was.
    if (sol_.N < 2)
        throw std::logic_error("There is no chain to drive again: build one with at least 2 pendulums first");
    if (!DrivenFirst(ends_))
        throw std::logic_error("Drive again needs a driven first pendulum, and the row's ends are " + EndsName(ends_));
    if (sol_.UseMaxAngle)
        throw std::logic_error("Drive again works in full-turn mode only: in max-angle mode the end of the drive "
                               "stops the whole row");
    // remainder is exact, so the angle changes by whole turns of TwoPi, the
    // drive's own limit.
    const long double angle = std::remainder(sol_.Phi[0], TwoPi);
    // E.g. Phi[0] = 6.5 becomes 6.5 - 2 pi, about 0.217, and Phi[0] = -0.1 stays -0.1 rather than
    // going to about 6.18, just short of 2 pi.
    sol_.Phi[0] = angle;
    sol_.Omega[0] = params_.AngularVelocity;
    sol_.Driving = true;
    // The clock restarts from the reduced angle at the current time, so the exact drive ends one
    // turn from here.
    clock_ = {angle, sol_.Time, params_.AngularVelocity};
}

std::int32_t ExtendedEngine::FindFront()
{
    return soliton::FindFront(sol_, front_);
}

std::int32_t ExtendedEngine::Front() const
{
    return front_;
}

long double ExtendedEngine::Time() const
{
    return sol_.Time;
}

bool ExtendedEngine::Driving() const
{
    return sol_.Driving;
}

long double ExtendedEngine::Angle(std::int32_t i) const
{
    return sol_.Phi[static_cast<std::size_t>(i)];
}

long double ExtendedEngine::AngularVelocity(std::int32_t i) const
{
    return sol_.Omega[static_cast<std::size_t>(i)];
}

void ExtendedEngine::ReadRow(std::span<long double> angles, std::span<long double> velocities) const
{
    CheckRowLength(angles.size(), velocities.size(), Count());
    std::copy_n(sol_.Phi.begin(), angles.size(), angles.begin());
    std::copy_n(sol_.Omega.begin(), velocities.size(), velocities.begin());
}

void ExtendedEngine::WriteRow(std::span<const long double> angles, std::span<const long double> velocities)
{
    CheckRowLength(angles.size(), velocities.size(), Count());
    std::copy(angles.begin(), angles.end(), sol_.Phi.begin());
    std::copy(velocities.begin(), velocities.end(), sol_.Omega.begin());
    // The empty check guards angles[0] when there is no row. Only a driven first pendulum restarts
    // the clock.
    if (!angles.empty() && sol_.Driving)
        clock_ = {angles[0], sol_.Time, params_.AngularVelocity};
    // TakeEnds runs after the copy, so a fixed end keeps the angle written and is put back at
    // rest.
    TakeEnds();
}

void ExtendedEngine::SetPendulum(std::int32_t i, long double angle, long double angularVelocity)
{
    if (i < 0 || i >= sol_.N)
        throw std::out_of_range("There is no pendulum " + std::to_string(i) + " in a row of " + std::to_string(sol_.N));
    sol_.Phi[static_cast<std::size_t>(i)] = angle;
    sol_.Omega[static_cast<std::size_t>(i)] = angularVelocity;
    // Only pendulum 0 carries the drive, so only writing it while it is driven restarts the clock.
    if (i == 0 && sol_.Driving)
        clock_ = {angle, sol_.Time, params_.AngularVelocity};
    TakeEnds();
}

long double ExtendedEngine::KineticEnergy() const
{
    return soliton::KineticEnergy(sol_);
}

long double ExtendedEngine::PotentialEnergy() const
{
    return soliton::PotentialEnergy(sol_);
}

long double ExtendedEngine::SpringEnergy() const
{
    const long double bands = soliton::SpringEnergy(sol_);
    if (!ends_.Ring || sol_.N < 2)
        return bands;
    ClearFloatingPointFaults();
    const long double closing =
        (1 - std::cos(sol_.Phi[sol_.N - 1] - sol_.Phi[0])) * ((sol_.SpringK * sol_.ArmLength) * sol_.ArmLength);
    const long double sum = bands + closing;
    // Faults are cleared and checked again for this sum, because SpringEnergy's own check ended
    // before it.
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

EngineState ExtendedEngine::SaveState() const
{
    if (sol_.N < 2)
        throw std::logic_error("There is no chain to save: build one with at least 2 pendulums first");
    EngineState state;
    state.Precision = soliton::Precision::Extended;
    state.Params = params_;
    state.Method = scheme_;
    state.Ends = ends_;
    state.Angles = sol_.Phi;
    state.Velocities = sol_.Omega;
    state.Time = sol_.Time;
    state.Driving = sol_.Driving;
    state.Front = front_;
    state.DriveStartAngle = clock_.StartAngle;
    state.DriveStartTime = clock_.StartTime;
    state.DriveRate = clock_.Rate;
    for (std::size_t s = 0; s < 3; ++s)
        state.CarriedStageVelocities[s] = k_[s].Vel[0];
    return state;
}

void ExtendedEngine::RestoreState(const EngineState& state)
{
    CheckEngineState(state, soliton::Precision::Extended);
    // The copies are made before InitChain, so a failed allocation here still leaves the row
    // untouched, and the later swaps cannot throw.
    std::vector<long double> phi = state.Angles;
    std::vector<long double> omega = state.Velocities;
    // The last call that can fail, and it changes nothing when it does.
    InitChain(sol_, k_, front_, state.Params);
    sol_.Phi.swap(phi);
    sol_.Omega.swap(omega);
    sol_.Time = state.Time;
    sol_.Driving = state.Driving;
    front_ = state.Front;
    for (std::size_t s = 0; s < 3; ++s)
        k_[s].Vel[0] = state.CarriedStageVelocities[s];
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
