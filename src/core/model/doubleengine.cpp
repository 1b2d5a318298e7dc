/*
 * Simulates the row in double precision on a row of its own, mirroring the extended engine. Init,
 * WriteRow, SetPendulum and RestoreState do every conversion, check and allocation before changing
 * a member, so a throw leaves the engine as it was. Step takes one of two paths. The symplectic
 * scheme, or any row whose ends differ from DefaultEnds, goes through StepScheme and the
 * SchemeStepper. Otherwise it forms pendulum 0 alone to settle the drive, then every tile across
 * threads into newPhi_ and newOmega_, which swap with the row only once no fault is found. The
 * drive clock_ and stageVelocities_ carry drive and friction state from step to step.
 */
#include "model/doubleengine.h"

#include "model/doublekernels.h"
#include "model/doubletile.h"
#include "model/exactmath.h"
#include "model/fpfault.h"
#include "model/memory.h"
#include "model/step.h"
#include "model/threads.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace soliton {

namespace {

// Tiles per thread, at least: below this a thread's share of a step costs
// less than handing it over.
constexpr std::int32_t MinimumTilesPerThread = 4;

// In HighestCrest, pendulum i's tip must stand more than this above each neighbour's tip to count
// as a crest.
constexpr double CrestMargin = 0.01;     // m
// In HighestLifted, a tip lifted by (1 - cos phi) ArmLength above this counts; with a 0.1 m arm
// that is about 0.1 rad, where 1 - cos is near 0.005.
constexpr double LiftThreshold = 0.0005; // m

// Checks i against the row length, throwing std::out_of_range with both numbers, before it is used
// as an index.
std::size_t Index(std::int32_t i, std::int32_t n)
{
    if (i < 0 || i >= n)
        throw std::out_of_range("There is no pendulum " + std::to_string(i) + " in a row of " + std::to_string(n));
    return static_cast<std::size_t>(i);
}

} // namespace

// Parameters are checked first: the current scheme and ends against them, then the count against
// the memory a double row needs.
void DoubleEngine::Init(const ChainParams& params)
{
    CheckScheme(scheme_, params);
    CheckEnds(ends_, params);
    CheckPendulumCount(params.Count, DoubleRowBytesPerPendulum, " in double precision, a seventh of what extended precision needs");
    const DoubleParams d = ToDoubleParams(params);

    // The flags are cleared just before the division, so a fault found afterwards, such as a zero
    // spacing, is this division's own and throws before any member changes.
    ClearFloatingPointFaults();
    const double springK = d.Prestression / d.Spacing;
    CheckFloatingPointFaultsAfter(springK);

    const std::size_t n = static_cast<std::size_t>(params.Count);
    // Every buffer is allocated here, so a failed allocation also leaves the engine untouched.
    std::vector<double> phi(n, 0.0);
    std::vector<double> omega(n, 0.0);
    omega[0] = d.AngularVelocity;
    std::vector<double> newPhi(n);
    std::vector<double> newOmega(n);

    // Nothing below can fail.
    newPhi_.swap(newPhi);
    newOmega_.swap(newOmega);
    row_.N = params.Count;
    row_.ArmLength = d.ArmLength;
    row_.CMPos = d.CMPos;
    row_.Inertia = d.Inertia;
    row_.SpringK = springK;
    row_.Spacing = d.Spacing;
    row_.Mass = d.Mass;
    row_.InnerRadius = d.InnerRadius;
    row_.Mu = d.Mu;
    row_.Dt = d.Dt;
    row_.Time = 0;
    // The extended Gravity narrowed to double, the double nearest 9.81.
    row_.G = static_cast<double>(Gravity);
    row_.MaxAngle = params.MaxAngle;
    row_.UseMaxAngle = params.UseMaxAngle;
    row_.Driving = true;
    row_.Phi.swap(phi);
    row_.Omega.swap(omega);
    params_ = params;
    front_ = 0;
    // The drive clock starts at angle 0, time 0 and the initial rate; the exact drive measures
    // elapsed time from here.
    clock_ = {0, 0, d.AngularVelocity};
    stepper_.Forget();
    TakeEnds();
}

void DoubleEngine::SetEnds(const Ends& ends)
{
    // Without a row there are no parameters to check against; Init checks the stored ends against
    // its own parameters.
    if (row_.N >= 2)
        CheckEnds(ends, params_);
    ends_ = ends;
    stepper_.Forget();
    TakeEnds();
}

void DoubleEngine::TakeEnds()
{
    // Without a row, or with the default ends, the start Init gives needs no change.
    if (row_.N < 2 || ends_ == DefaultEnds)
        return;
    // Ends without a driven first pendulum end the drive and stop that pendulum.
    if (!DrivenFirst(ends_) && row_.Driving) {
        row_.Driving = false;
        row_.Omega[0] = 0;
    }
    // Runs over pendulums 0 and N-1, giving zero velocity to each one the ends hold at rest.
    for (std::int32_t i : {0, row_.N - 1})
        if (HeldAtRest(ends_, i, row_.N))
            row_.Omega[static_cast<std::size_t>(i)] = 0;
}

void DoubleEngine::SetScheme(const Scheme& scheme)
{
    CheckScheme(scheme, params_);
    // Only a switch into exact drive during a drive restarts the clock at the current angle and
    // time, so the exact drive goes on from where pendulum 0 stands.
    if (row_.N >= 2 && row_.Driving && scheme.DriveMode == Drive::Exact && scheme_.DriveMode != Drive::Exact)
        clock_ = {row_.Phi[0], row_.Time, ToDoubleParams(params_).AngularVelocity};
    scheme_ = scheme;
    stepper_.Forget();
}

void DoubleEngine::StepScheme()
{
    // A zero moment of inertia faults in this division and throws before any evaluation.
    ClearFloatingPointFaults();
    const double reciprocalInertia = 1.0 / row_.Inertia;
    CheckFloatingPointFaultsAfter(reciprocalInertia);
    // As in Step: a fault of the friction factors counts only if some
    // pendulum turns in some evaluation.
    const double friction[2] = {((-1.0 * reciprocalInertia) * row_.Mu) * row_.InnerRadius,
                                ((1.0 * reciprocalInertia) * row_.Mu) * row_.InnerRadius};
    Settle(friction);
    // The flags the friction factors left are kept and raised again only in an evaluation where
    // some pendulum turns.
    const int frictionFaults = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    const AccelFactors factors{reciprocalInertia,
                               (-row_.Mass * row_.G) * row_.CMPos,
                               (row_.SpringK * row_.ArmLength) * row_.ArmLength,
                               row_.SpringK * row_.ArmLength,
                               row_.Mass * row_.G,
                               friction[0],
                               friction[1]};
    const SchemeRow<double> row{row_.Phi, row_.Omega, row_.Time, row_.Driving, row_.Dt, row_.UseMaxAngle, row_.MaxAngle};
    const std::size_t last = static_cast<std::size_t>(row_.N - 1);
    const bool firstHeld = HeldAtRest(ends_, 0, row_.N);
    const bool lastHeld = HeldAtRest(ends_, row_.N - 1, row_.N);
    // A held end has no acceleration and, at rest, stays exactly where it
    // stands in every stage of every scheme.
    stepper_.Step(scheme_, row, clock_, [&](const double* p, const double* v, double* a) {
        // Clearing at each evaluation makes every fault found the evaluation's own.
        ClearFloatingPointFaults();
        const bool turning = RowAccelerations(row_, factors, p, v, a, frictionFaults != 0, ends_.Ring);
        if (frictionFaults != 0 && turning)
            std::feraiseexcept(frictionFaults);
        CheckFloatingPointFaults();
        // Held ends are zeroed after the fault check, so a fault in their formula still throws.
        if (firstHeld)
            a[0] = 0;
        if (lastHeld)
            a[last] = 0;
    });
}

void DoubleEngine::Step()
{
    if (row_.N < 2)
        throw std::logic_error("There is no chain to step: build one with at least 2 pendulums first");
    // The tiled path below serves only a non-symplectic scheme on a row with the default ends.
    if (scheme_.Method == Integrator::Symplectic || !(ends_ == DefaultEnds)) {
        StepScheme();
        return;
    }
    const bool exact = scheme_.DriveMode == Drive::Exact;

    ClearFloatingPointFaults();
    const double reciprocalInertia = 1.0 / row_.Inertia;
    CheckFloatingPointFaultsAfter(reciprocalInertia);
    // As in Accel: a fault of the friction factors counts only if some
    // pendulum turns in some evaluation.
    const double friction[2] = {((-1.0 * reciprocalInertia) * row_.Mu) * row_.InnerRadius,
                                ((1.0 * reciprocalInertia) * row_.Mu) * row_.InnerRadius};
    Settle(friction);
    const int frictionFaults = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    if (frictionFaults != 0)
        std::feclearexcept(frictionFaults);

    const double h = row_.Dt;
    const double* phi = row_.Phi.data();
    const double* omega = row_.Omega.data();
    TileStep step{&row_,
                  {reciprocalInertia, (-row_.Mass * row_.G) * row_.CMPos, (row_.SpringK * row_.ArmLength) * row_.ArmLength,
                   row_.SpringK * row_.ArmLength, row_.Mass * row_.G, friction[0], friction[1]},
                  row_.Driving,
                  stageVelocities_,
                  frictionFaults != 0,
                  omega,
                  newPhi_.data(),
                  newOmega_.data()};
    if (scheme_.Method == Integrator::Rkn4)
        step.AnglesFrom = {0, 0, 2};
    // Elapsed drive time in long double, so the exact drive is evaluated without the rounding of
    // double times.
    const long double elapsed = static_cast<long double>(row_.Time) - clock_.StartTime;
    if (row_.Driving && exact) {
        // The exact drive at the three later evaluations, half a step and a
        // whole step ahead.
        step.FirstGiven = true;
        // Offsets of the three later evaluations; with h = 0.01 s they are 0.005, 0.005 and 0.01 s
        // past the step's start.
        const long double ahead[3] = {0.5L * h, 0.5L * h, static_cast<long double>(h)};
        for (std::size_t k = 0; k < 3; ++k) {
            const DrivenPendulum d = ExactDriveAt(clock_, elapsed + ahead[k], row_.UseMaxAngle, row_.MaxAngle);
            step.FirstAngles[k] = static_cast<double>(d.Angle);
            step.FirstVelocities[k] = static_cast<double>(d.Velocity);
        }
    } else if (row_.Driving && scheme_.Method == Integrator::Rkn4) {
        // The held drive keeps the velocity at every stage.
        step.CarriedVelocities = {omega[0], omega[0], omega[0]};
    }

    // The first pendulum's new angle comes first, from its first three
    // stages, which a tile of it alone forms: the drive ends on it as in
    // StepRK, compared exactly with the extended limits.
    double firstPhi;
    double firstOmega;
    // A copy whose outputs go to locals, so this early pass over pendulum 0 writes nothing into
    // newPhi_ or newOmega_.
    TileStep firstOnly = step;
    firstOnly.NewPhi = &firstPhi;
    firstOnly.NewOmega = &firstOmega;
    TileResult first;
    StepTile(firstOnly, 0, 1, first);
    const auto [a1, a2, a3, unused] = first.FirstAccelerations;
    // The angle from the first three stages: phi0 + omega0 h + (a1 + a2 + a3) h^2 / 6; with phi0 =
    // 0, omega0 = 1 rad/s, h = 0.1 s and zero accelerations it is 0.1 rad.
    double newPhi0 = (phi[0] + omega[0] * h) + ((((a1 + a2) + a3) * h) * h) / 6;
    bool driving = row_.Driving;
    bool stopped = false;
    // The exact drive at the step's end: where it stands, or, once it has
    // passed its limit, released at rest at its start angle (full turn) or
    // with the whole row stopped at the maximum.
    const DrivenPendulum exactEnd = ExactDriveAt(clock_, elapsed + h, row_.UseMaxAngle, row_.MaxAngle);
    // The exact drive overrides the formed angle and, once passed, puts pendulum 0 at MaxAngle or
    // at the clock's start angle.
    if (exact && driving) {
        newPhi0 = static_cast<double>(exactEnd.Angle);
        if (exactEnd.Passed) {
            driving = false;
            newPhi0 = static_cast<double>(row_.UseMaxAngle ? row_.MaxAngle : clock_.StartAngle);
        }
    }
    // Full-turn mode: passing 2 pi, compared in extended precision, releases the drive and puts
    // the angle back to 0.
    if (static_cast<long double>(newPhi0) > TwoPi && driving && !row_.UseMaxAngle && !exact) {
        driving = false;
        newPhi0 = 0;
    }
    // Max-angle mode: passing MaxAngle releases the drive and stops the row, the angle kept as
    // formed.
    if (static_cast<long double>(newPhi0) > row_.MaxAngle && driving && row_.UseMaxAngle && !exact) {
        driving = false;
        stopped = true;
    }
    if (stopped)
        step.From = nullptr;

    // The whole row, tile by tile, the tiles spread over the threads.
    const std::int32_t n = row_.N;
    // Tiles rounded up: a row of 2 StepTileSize + 1 pendulums makes 3 tiles, the last of 1
    // pendulum.
    const std::int32_t tiles = (n + StepTileSize - 1) / StepTileSize;
    // Atomic because the tiles' threads write it; it starts with the early pass's result.
    std::atomic<bool> turning{first.Turning};
    SplitRows(tiles, MinimumTilesPerThread, [&](std::int32_t begin, std::int32_t end) {
        for (std::int32_t t = begin; t < end; ++t) {
            TileResult result;
            StepTile(step, t * StepTileSize, std::min(n, (t + 1) * StepTileSize), result);
            // Only tile 0 holds pendulum 0, so one thread alone writes first, replacing the early
            // pass's accelerations with all four of this pass.
            if (t == 0)
                first = result;
            if (result.Turning)
                turning.store(true, std::memory_order_relaxed);
        }
    });
    if (frictionFaults != 0 && turning.load(std::memory_order_relaxed))
        std::feraiseexcept(frictionFaults);

    // The first pendulum: its angle as the drive left it, and its velocity
    // kept while still driven, else from 0 once the drive ended in this step.
    const auto [b1, b2, b3, b4] = first.FirstAccelerations;
    // A drive that ended in this step leaves pendulum 0 with velocity formed from 0, not from the
    // drive's rate.
    const double from0 = row_.Driving && !driving ? 0.0 : omega[0];
    newPhi_[0] = newPhi0;
    // Still driven, the velocity is kept; else the classic weights: (b1 + 2 b2 + 2 b3 + b4) h / 6
    // added.
    newOmega_[0] = driving ? from0 : from0 + ((((b1 + b2 * 2) + b3 * 2) + b4) * h) / 6;
    if (exact && row_.Driving) {
        newOmega_[0] = static_cast<double>(exactEnd.Velocity);
        // A passed exact drive in max-angle mode stops every pendulum.
        if (exactEnd.Passed && row_.UseMaxAngle)
            std::fill(newOmega_.begin(), newOmega_.end(), 0.0);
    }

    const double newTime = row_.Time + h;
    // Checked before the swap, so a fault throws with the row, time and drive state unchanged.
    CheckFloatingPointFaultsAfter(newTime, newPhi_[0], newOmega_[0]);

    // Swapping keeps the old row's storage as the next step's buffers.
    std::swap(row_.Phi, newPhi_);
    std::swap(row_.Omega, newOmega_);
    row_.Time = newTime;
    row_.Driving = driving;
    // Only a released step of the default scheme stores its stage velocities; every other step
    // leaves the carried ones as they were.
    if (!step.Driven && scheme_ == Scheme{})
        stageVelocities_ = first.FirstStageVelocities;
}

std::int32_t DoubleEngine::HighestCrest() const
{
    const std::vector<double>& phi = row_.Phi;
    const double l = row_.ArmLength;
    // As in the extended scan: neighbours whose angles differ by d differ in
    // height by at most |l d|, so below the bound no crest test can pass. A
    // non-finite d never passes, so such angles still reach the cosine.
    const double bound = 0.009 - std::fabs(l) * 0x1p-50;
    const auto tip = [&](std::int32_t i) { return l * PortableCos(phi[i]); };
    // Scans from pendulum N-2 down to 1 and returns the first, highest-index, i whose tip is above
    // both neighbours' by more than CrestMargin.
    for (std::int32_t i = row_.N - 2; i >= 1; --i) {
        if (std::fabs(l * (phi[i] - phi[i + 1])) < bound)
            continue;
        const double height = -tip(i);
        // Written as a negation so a NaN height fails the test and the scan moves on.
        if (!(height > CrestMargin - tip(i + 1)))
            continue;
        if (height > CrestMargin - tip(i - 1))
            return i;
    }
    return -1;
}

std::int32_t DoubleEngine::HighestLifted() const
{
    // Returns the highest-index pendulum lifted past LiftThreshold, -1 for none.
    for (std::int32_t i = row_.N - 1; i >= 0; --i)
        if (LiftThreshold < std::fabs(1 - PortableCos(row_.Phi[i])) * row_.ArmLength)
            return i;
    return -1;
}

std::int32_t DoubleEngine::FindFront()
{
    ClearFloatingPointFaults();
    const std::int32_t found = row_.UseMaxAngle ? HighestLifted() : HighestCrest();
    CheckFloatingPointFaults();
    // A scan that finds nothing keeps the last front.
    if (found >= 0)
        front_ = found;
    return front_;
}

long double DoubleEngine::Angle(std::int32_t i) const
{
    return row_.Phi[static_cast<std::size_t>(i)];
}

long double DoubleEngine::AngularVelocity(std::int32_t i) const
{
    return row_.Omega[static_cast<std::size_t>(i)];
}

void DoubleEngine::ReadRow(std::span<long double> angles, std::span<long double> velocities) const
{
    // Throws, copying nothing, when the spans do not match Count.
    CheckRowLength(angles.size(), velocities.size(), Count());
    std::copy_n(row_.Phi.begin(), angles.size(), angles.begin());
    std::copy_n(row_.Omega.begin(), velocities.size(), velocities.begin());
}

void DoubleEngine::ReadDoubleRow(std::span<double> angles, std::span<double> velocities) const
{
    CheckRowLength(angles.size(), velocities.size(), Count());
    std::copy_n(row_.Phi.begin(), angles.size(), angles.begin());
    std::copy_n(row_.Omega.begin(), velocities.size(), velocities.begin());
}

void DoubleEngine::WriteRow(std::span<const long double> angles, std::span<const long double> velocities)
{
    CheckRowLength(angles.size(), velocities.size(), Count());
    std::vector<double> phi(angles.size());
    std::vector<double> omega(velocities.size());
    // Every value is converted first, so a value double cannot hold leaves the row untouched.
    for (std::size_t i = 0; i < phi.size(); ++i) {
        phi[i] = ToDoubleRowValue(angles[i], "angle", " rad");
        omega[i] = ToDoubleRowValue(velocities[i], "angular velocity", " rad/s");
    }
    std::copy(phi.begin(), phi.end(), row_.Phi.begin());
    std::copy(omega.begin(), omega.end(), row_.Omega.begin());
    // A new angle for a driven pendulum 0 restarts the drive clock there.
    if (!phi.empty() && row_.Driving)
        clock_ = {phi[0], row_.Time, ToDoubleParams(params_).AngularVelocity};
    TakeEnds();
}

void DoubleEngine::SetPendulum(std::int32_t i, long double angle, long double angularVelocity)
{
    const std::size_t k = Index(i, row_.N);
    const double phi = ToDoubleRowValue(angle, "angle", " rad");
    const double omega = ToDoubleRowValue(angularVelocity, "angular velocity", " rad/s");
    row_.Phi[k] = phi;
    row_.Omega[k] = omega;
    if (k == 0 && row_.Driving)
        clock_ = {phi, row_.Time, ToDoubleParams(params_).AngularVelocity};
    TakeEnds();
}

void DoubleEngine::DriveAgain()
{
    if (row_.N < 2)
        throw std::logic_error("There is no chain to drive again: build one with at least 2 pendulums first");
    if (!DrivenFirst(ends_))
        throw std::logic_error("Drive again needs a driven first pendulum, and the row's ends are " + EndsName(ends_));
    if (row_.UseMaxAngle)
        throw std::logic_error("Drive again works in full-turn mode only: in max-angle mode the end of the drive "
                               "stops the whole row");
    // remainder is exact, so the angle changes by whole turns.
    row_.Phi[0] = std::remainder(row_.Phi[0], static_cast<double>(TwoPi));
    row_.Omega[0] = ToDoubleParams(params_).AngularVelocity;
    row_.Driving = true;
    // The drive restarts at the present time from the reduced angle.
    clock_ = {row_.Phi[0], row_.Time, row_.Omega[0]};
}

long double DoubleEngine::KineticEnergy() const
{
    ClearFloatingPointFaults();
    double sum = 0;
    for (int i = 0; i < row_.N; ++i)
        sum = sum + ((row_.Inertia * 0.5) * row_.Omega[i]) * row_.Omega[i];
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

long double DoubleEngine::PotentialEnergy() const
{
    ClearFloatingPointFaults();
    double sum = 0;
    for (int i = 0; i < row_.N; ++i)
        sum = sum + (((1 - PortableCos(row_.Phi[i])) * row_.CMPos) * row_.Mass) * row_.G;
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

long double DoubleEngine::SpringEnergy() const
{
    ClearFloatingPointFaults();
    double sum = 0;
    for (int i = 0; i + 1 < row_.N; ++i)
        sum = sum + (1 - PortableCos(row_.Phi[i] - row_.Phi[i + 1])) * ((row_.SpringK * row_.ArmLength) * row_.ArmLength);
    // A ring adds the closing band between the last pendulum and the first.
    if (ends_.Ring && row_.N >= 2)
        sum = sum + (1 - PortableCos(row_.Phi[static_cast<std::size_t>(row_.N - 1)] - row_.Phi[0])) *
                        ((row_.SpringK * row_.ArmLength) * row_.ArmLength);
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

EngineState DoubleEngine::SaveState() const
{
    if (row_.N < 2)
        throw std::logic_error("There is no chain to save: build one with at least 2 pendulums first");
    EngineState state;
    state.Precision = soliton::Precision::Double;
    state.Params = params_;
    state.Method = scheme_;
    state.Ends = ends_;
    state.Angles.assign(row_.Phi.begin(), row_.Phi.end());
    state.Velocities.assign(row_.Omega.begin(), row_.Omega.end());
    state.Time = row_.Time;
    state.Driving = row_.Driving;
    state.Front = front_;
    state.DriveStartAngle = clock_.StartAngle;
    state.DriveStartTime = clock_.StartTime;
    state.DriveRate = clock_.Rate;
    for (std::size_t s = 0; s < 3; ++s)
        state.CarriedStageVelocities[s] = stageVelocities_[s];
    return state;
}

void DoubleEngine::RestoreState(const EngineState& state)
{
    // The state is checked whole before anything is built.
    CheckEngineState(state, soliton::Precision::Double);
    // Init builds the row's parameters and buffers and checks what it
    // checks for any row; only then is the state put in, which cannot fail.
    DoubleEngine built;
    // Set before Init so that Init checks the saved scheme and ends against the saved parameters.
    built.scheme_ = state.Method;
    built.ends_ = state.Ends;
    built.Init(state.Params);
    for (std::size_t i = 0; i < state.Angles.size(); ++i) {
        // Extended values are narrowed to double here.
        built.row_.Phi[i] = static_cast<double>(state.Angles[i]);
        built.row_.Omega[i] = static_cast<double>(state.Velocities[i]);
    }
    built.row_.Time = static_cast<double>(state.Time);
    built.row_.Driving = state.Driving;
    built.front_ = state.Front;
    built.clock_ = {state.DriveStartAngle, state.DriveStartTime, state.DriveRate};
    for (std::size_t s = 0; s < 3; ++s)
        built.stageVelocities_[s] = static_cast<double>(state.CarriedStageVelocities[s]);
    // Every step that could throw is done; only moves remain.
    params_ = state.Params;
    scheme_ = state.Method;
    ends_ = state.Ends;
    row_ = std::move(built.row_);
    newPhi_ = std::move(built.newPhi_);
    newOmega_ = std::move(built.newOmega_);
    front_ = built.front_;
    clock_ = built.clock_;
    stageVelocities_ = built.stageVelocities_;
    stepper_.Forget();
}

} // namespace soliton
