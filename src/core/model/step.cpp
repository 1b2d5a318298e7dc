#include "model/step.h"

#include "model/accel.h"
#include "model/chain.h"
#include "model/fpfault.h"
#include "model/threads.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace soliton {

Stages K;

namespace {

// Pendulums per thread, at least, in the passes that form the stages and the
// new row: each pendulum costs a few loads and stores there, so a thread's
// share must be long to be worth handing over.
constexpr std::int32_t MinimumPerThread = 2048;

// The stage velocities that a driven step leaves unwritten and that carry over
// into later steps. A step that faults puts them back, so that a value made
// during a failed step never reaches a later run.
struct CarriedStageVelocities {
    Stages& k;
    long double v[3];

    explicit CarriedStageVelocities(Stages& k) : k(k), v{k[0].Vel[0], k[1].Vel[0], k[2].Vel[0]} {}

    void Restore() const
    {
        for (int s = 0; s < 3; ++s)
            k[s].Vel[0] = v[s];
    }
};

// The stage angles and velocities handed to the next Accel evaluation, from
// the accelerations a of the stage before. The first pendulum's velocity is
// left alone while it is driven (first = 1). Each pendulum's angle and
// velocity are formed in one pass, sharing the product a h, and both before
// either is stored, so that no store makes the compiler read omega again.
// The divisions by 2 and 8 are exact scalings, which the compiler turns into
// products with 0.5 and 0.125 of the same value.
//
// Stages 2 and 3, half a step ahead:
//   Pos = (phi + (omega h) / 2) + ((a h) h) / 8,   Vel = omega + (a h) / 2
void HalfStage(const Soliton& sol, const std::vector<long double>& a, Kr& stage, int first)
{
    const long double h = sol.Dt;
    const int n = sol.N;
    const std::vector<long double>& phi = sol.Phi;
    const std::vector<long double>& omega = sol.Omega;
    if (first == 1)
        stage.Pos[0] = (phi[0] + (omega[0] * h) / 2) + ((a[0] * h) * h) / 8;
    SplitRows(n - first, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
        for (int i = first + begin; i < first + end; ++i) {
            const long double ah = a[i] * h;
            const long double pos = (phi[i] + (omega[i] * h) / 2) + (ah * h) / 8;
            const long double vel = omega[i] + ah / 2;
            stage.Pos[i] = pos;
            stage.Vel[i] = vel;
        }
    });
}

// Stage 4, a whole step ahead:
//   Pos = (phi + omega h) + ((a h) h) / 2,   Vel = omega + a h
void FullStage(const Soliton& sol, const std::vector<long double>& a, Kr& stage, int first)
{
    const long double h = sol.Dt;
    const int n = sol.N;
    const std::vector<long double>& phi = sol.Phi;
    const std::vector<long double>& omega = sol.Omega;
    if (first == 1)
        stage.Pos[0] = (phi[0] + omega[0] * h) + ((a[0] * h) * h) / 2;
    SplitRows(n - first, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
        for (int i = first + begin; i < first + end; ++i) {
            const long double ah = a[i] * h;
            const long double pos = (phi[i] + omega[i] * h) + (ah * h) / 2;
            const long double vel = omega[i] + ah;
            stage.Pos[i] = pos;
            stage.Vel[i] = vel;
        }
    });
}

// The end of the step for pendulum i, from the accelerations of the four
// stages: the new angle phi + h omega + h^2/6 (a1 + a2 + a3), and the
// velocity increment h/6 (a1 + 2 a2 + 2 a3 + a4). The divisions by 6 stay
// divisions: a product with a rounded sixth would round differently.
struct StepEnd {
    long double h;
    const long double* phi;
    const long double* omega;
    const long double* a1;
    const long double* a2;
    const long double* a3;
    const long double* a4;

    long double NewAngle(int i) const { return (phi[i] + omega[i] * h) + ((((a1[i] + a2[i]) + a3[i]) * h) * h) / 6; }

    long double VelocityIncrement(int i) const { return ((((a1[i] + a2[i] * 2) + a3[i] * 2) + a4[i]) * h) / 6; }
};

} // namespace

void StepRK(Soliton& sol, Stages& k)
{
    if (sol.N < 2)
        throw std::logic_error("There is no chain to step: build one with at least 2 pendulums first");

    const CarriedStageVelocities carried(k);
    try {
        const long double h = sol.Dt;
        const int n = sol.N;
        const int first = sol.Driving ? 1 : 0;
        const std::vector<long double>& omega = sol.Omega;

        // a1 at the start of the step; a2 at phi + h/2 omega + h^2/8 a1.
        Accel(sol, sol.Phi, omega, k[0].Acc);
        HalfStage(sol, k[0].Acc, k[0], first);
        CheckFloatingPointFaults();
        Accel(sol, k[0].Pos, k[0].Vel, k[1].Acc);

        // a3 at phi + h/2 omega + h^2/8 a2: this scheme forms the third stage
        // from the second stage's accelerations.
        HalfStage(sol, k[1].Acc, k[1], first);
        CheckFloatingPointFaults();
        Accel(sol, k[1].Pos, k[1].Vel, k[2].Acc);

        // a4 at phi + h omega + h^2/2 a3, with velocity omega + h a3.
        FullStage(sol, k[2].Acc, k[2], first);
        CheckFloatingPointFaults();
        Accel(sol, k[2].Pos, k[2].Vel, k[3].Acc);

        // The new row is formed in k[3].Pos and k[3].Vel, which no stage
        // reads, and swapped into the row only once it is known to be sound.
        std::vector<long double>& newPhi = k[3].Pos;
        std::vector<long double>& newOmega = k[3].Vel;
        const StepEnd end{h,
                          sol.Phi.data(),
                          omega.data(),
                          k[0].Acc.data(),
                          k[1].Acc.data(),
                          k[2].Acc.data(),
                          k[3].Acc.data()};

        // The first pendulum's new angle comes first: the drive ends on it,
        // strictly beyond the limit, and an ending drive sets velocities to
        // rest. from and from0 are the velocities the increments below are
        // added to.
        newPhi[0] = end.NewAngle(0);
        bool driving = sol.Driving;
        const long double* from = omega.data();
        long double from0 = omega[0];
        const DriveEnd ended = HeldDriveEnd(newPhi[0], driving, sol.UseMaxAngle, sol.MaxAngle);
        if (ended != DriveEnd::None) {
            driving = false;
            from0 = 0;
        }
        if (ended == DriveEnd::Stopped) {
            std::fill(newOmega.begin(), newOmega.end(), 0.0L);
            from = newOmega.data();
        }

        // phi += h omega + h^2/6 (a1 + a2 + a3), the driven pendulum included;
        // omega += h/6 (a1 + 2 a2 + 2 a3 + a4), except for a pendulum still
        // driven, which keeps its angular velocity. A drive ended in this
        // step already counts. Each pendulum's two are formed before either
        // is stored, so that its accelerations are read once.
        newOmega[0] = driving ? from0 : from0 + end.VelocityIncrement(0);
        SplitRows(n - 1, MinimumPerThread, [&](std::int32_t begin, std::int32_t stop) {
            for (int i = begin + 1; i < stop + 1; ++i) {
                const long double angle = end.NewAngle(i);
                const long double velocity = from[i] + end.VelocityIncrement(i);
                newPhi[i] = angle;
                newOmega[i] = velocity;
            }
        });

        const long double newTime = sol.Time + h;
        CheckFloatingPointFaultsAfter(newTime);

        std::swap(sol.Phi, newPhi);
        std::swap(sol.Omega, newOmega);
        sol.Time = newTime;
        sol.Driving = driving;
    } catch (...) {
        carried.Restore();
        throw;
    }
}

void StepRK()
{
    StepRK(Sol, K);
}

} // namespace soliton
