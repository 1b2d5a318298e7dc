#include "doubleengine.h"

#include "doubleaccel.h"
#include "doublekernels.h"
#include "fpfault.h"
#include "memory.h"
#include "step.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Phi, Omega and the twelve stage arrays, in double: half the bytes of the
// extended engine's row.
constexpr std::uint64_t BytesPerPendulum = 14 * sizeof(double);

constexpr double CrestMargin = 0.01;     // m
constexpr double LiftThreshold = 0.0005; // m

std::size_t Index(std::int32_t i, std::int32_t n)
{
    if (i < 0 || i >= n)
        throw std::out_of_range("There is no pendulum " + std::to_string(i) + " in a row of " + std::to_string(n));
    return static_cast<std::size_t>(i);
}

} // namespace

void DoubleEngine::Init(const ChainParams& params)
{
    CheckPendulumCount(params.Count, BytesPerPendulum, " in double precision, half what extended precision needs");
    const DoubleParams d = ToDoubleParams(params);

    ClearFloatingPointFaults();
    const double springK = d.Prestression / d.Spacing;
    CheckFloatingPointFaultsAfter(springK);

    const std::size_t n = static_cast<std::size_t>(params.Count);
    std::vector<double> phi(n, 0.0);
    std::vector<double> omega(n, 0.0);
    omega[0] = d.AngularVelocity;
    std::array<Stage, 4> stages = stages_;
    for (Stage& s : stages)
        for (std::vector<double>* a : {&s.Pos, &s.Vel, &s.Acc})
            a->resize(n);

    // Nothing below can fail.
    stages_.swap(stages);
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
    row_.G = 9.81;
    row_.MaxAngle = params.MaxAngle;
    row_.UseMaxAngle = params.UseMaxAngle;
    row_.Driving = true;
    row_.Phi.swap(phi);
    row_.Omega.swap(omega);
    params_ = params;
    front_ = 0;
}

void DoubleEngine::Step()
{
    if (row_.N < 2)
        throw std::logic_error("There is no chain to step: build one with at least 2 pendulums first");

    const double carried[3] = {stages_[0].Vel[0], stages_[1].Vel[0], stages_[2].Vel[0]};
    try {
        const double h = row_.Dt;
        const int first = row_.Driving ? 1 : 0;
        const double* phi = row_.Phi.data();
        const double* omega = row_.Omega.data();

        // Each evaluation forms, block by block as its accelerations come,
        // the next stage's angles and velocities, as HalfStage and FullStage
        // in step.cpp do: the first pendulum's velocity is left alone while
        // it is driven.
        const auto stageAfter = [&](const StageFactors& factors, const std::vector<double>& a, Stage& stage) {
            return [&, factors](std::int32_t begin, std::int32_t count) {
                if (begin == 0 && first == 1) {
                    double unused;
                    StageUpdate(factors, a.data(), phi, omega, stage.Pos.data(), &unused, 1);
                    ++begin;
                    --count;
                }
                StageUpdate(factors, &a[begin], &phi[begin], &omega[begin], &stage.Pos[begin], &stage.Vel[begin],
                            static_cast<std::size_t>(count));
            };
        };
        const StageFactors halfStep{h, 0.5, 0.125, 0.5};
        const StageFactors wholeStep{h, 1, 0.5, 1};
        DoubleAccel(row_, phi, omega, stages_[0].Acc.data(), stageAfter(halfStep, stages_[0].Acc, stages_[0]));
        DoubleAccel(row_, stages_[0].Pos.data(), stages_[0].Vel.data(), stages_[1].Acc.data(),
                    stageAfter(halfStep, stages_[1].Acc, stages_[1]));
        DoubleAccel(row_, stages_[1].Pos.data(), stages_[1].Vel.data(), stages_[2].Acc.data(),
                    stageAfter(wholeStep, stages_[2].Acc, stages_[2]));

        // The first pendulum's new angle comes first, from the first three
        // stages: the drive ends on it as in StepRK, compared exactly with
        // the extended limits. The new row is formed in stages_[3].Pos and
        // Vel, which no stage reads, block by block in the last evaluation.
        std::vector<double>& newPhi = stages_[3].Pos;
        std::vector<double>& newOmega = stages_[3].Vel;
        const double* a1 = stages_[0].Acc.data();
        const double* a2 = stages_[1].Acc.data();
        const double* a3 = stages_[2].Acc.data();
        const double* a4 = stages_[3].Acc.data();
        double newPhi0 = (phi[0] + omega[0] * h) + ((((a1[0] + a2[0]) + a3[0]) * h) * h) / 6;
        bool driving = row_.Driving;
        bool stopped = false;
        if (static_cast<long double>(newPhi0) > TwoPi && driving && !row_.UseMaxAngle) {
            driving = false;
            newPhi0 = 0;
        }
        if (static_cast<long double>(newPhi0) > row_.MaxAngle && driving && row_.UseMaxAngle) {
            driving = false;
            stopped = true;
        }
        const StepEndRows rows{a1, a2, a3, a4, phi, omega, stopped ? nullptr : omega, newPhi.data(), newOmega.data()};
        DoubleAccel(row_, stages_[2].Pos.data(), stages_[2].Vel.data(), stages_[3].Acc.data(),
                    [&](std::int32_t begin, std::int32_t count) {
                        StepEnd(h, rows, static_cast<std::size_t>(begin), static_cast<std::size_t>(count));
                    });

        // The first pendulum: its angle as the drive left it, and its
        // velocity kept while still driven, else from 0 once the drive
        // ended in this step.
        const double from0 = row_.Driving && !driving ? 0.0 : omega[0];
        newPhi[0] = newPhi0;
        newOmega[0] = driving ? from0 : from0 + ((((a1[0] + a2[0] * 2) + a3[0] * 2) + a4[0]) * h) / 6;

        const double newTime = row_.Time + h;
        CheckFloatingPointFaultsAfter(newTime);

        std::swap(row_.Phi, newPhi);
        std::swap(row_.Omega, newOmega);
        row_.Time = newTime;
        row_.Driving = driving;
    } catch (...) {
        for (int s = 0; s < 3; ++s)
            stages_[s].Vel[0] = carried[s];
        throw;
    }
}

std::int32_t DoubleEngine::HighestCrest() const
{
    const std::vector<double>& phi = row_.Phi;
    const double l = row_.ArmLength;
    // As in the extended scan: neighbours whose angles differ by d differ in
    // height by at most |l d|, so below the bound no crest test can pass. A
    // non-finite d never passes, so such angles still reach the cosine.
    const double bound = 0.009 - std::fabs(l) * 0x1p-50;
    const auto tip = [&](std::int32_t i) { return l * std::cos(phi[i]); };
    for (std::int32_t i = row_.N - 2; i >= 1; --i) {
        if (std::fabs(l * (phi[i] - phi[i + 1])) < bound)
            continue;
        const double height = -tip(i);
        if (!(height > CrestMargin - tip(i + 1)))
            continue;
        if (height > CrestMargin - tip(i - 1))
            return i;
    }
    return -1;
}

std::int32_t DoubleEngine::HighestLifted() const
{
    for (std::int32_t i = row_.N - 1; i >= 0; --i)
        if (LiftThreshold < std::fabs(1 - std::cos(row_.Phi[i])) * row_.ArmLength)
            return i;
    return -1;
}

std::int32_t DoubleEngine::FindFront()
{
    ClearFloatingPointFaults();
    const std::int32_t found = row_.UseMaxAngle ? HighestLifted() : HighestCrest();
    CheckFloatingPointFaults();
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

void DoubleEngine::SetPendulum(std::int32_t i, long double angle, long double angularVelocity)
{
    const std::size_t k = Index(i, row_.N);
    const double phi = ToDoubleValue(angle, "angle", " rad");
    const double omega = ToDoubleValue(angularVelocity, "angular velocity", " rad/s");
    row_.Phi[k] = phi;
    row_.Omega[k] = omega;
}

void DoubleEngine::DriveAgain()
{
    if (row_.N < 2)
        throw std::logic_error("There is no chain to drive again: build one with at least 2 pendulums first");
    if (row_.UseMaxAngle)
        throw std::logic_error("Drive again works in full-turn mode only: in max-angle mode the end of the drive "
                               "stops the whole row");
    // remainder is exact, so the angle changes by whole turns.
    row_.Phi[0] = std::remainder(row_.Phi[0], static_cast<double>(TwoPi));
    row_.Omega[0] = ToDoubleParams(params_).AngularVelocity;
    row_.Driving = true;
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
        sum = sum + (((1 - std::cos(row_.Phi[i])) * row_.CMPos) * row_.Mass) * row_.G;
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

long double DoubleEngine::SpringEnergy() const
{
    ClearFloatingPointFaults();
    double sum = 0;
    for (int i = 0; i + 1 < row_.N; ++i)
        sum = sum + (1 - std::cos(row_.Phi[i] - row_.Phi[i + 1])) * ((row_.SpringK * row_.ArmLength) * row_.ArmLength);
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}
