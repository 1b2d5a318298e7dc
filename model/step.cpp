#include "step.h"

#include "accel.h"
#include "chain.h"
#include "fpfault.h"

#include <stdexcept>
#include <utility>

std::array<Kr, 4> K;

namespace {

// The stage velocities that a driven step leaves unwritten and that carry over
// into later steps. A step that faults puts them back, so that a value made
// during a failed step never reaches a later run.
struct CarriedStageVelocities {
    long double v[3];

    CarriedStageVelocities() : v{K[0].Vel[0], K[1].Vel[0], K[2].Vel[0]} {}

    void Restore() const
    {
        for (int s = 0; s < 3; ++s)
            K[s].Vel[0] = v[s];
    }
};

// Stage angles and velocities at a fraction of the step:
//   Pos = (phi + (omega h) / 2) + ((a h) h) / 8,   Vel = omega + (a h) / 2   (half step)
// The first pendulum's velocity is left alone while it is driven.
void HalfStage(const std::vector<long double>& a, Kr& stage, int first)
{
    const long double h = Sol.Dt;
    const int n = Sol.N;
    for (int i = 0; i < n; ++i)
        stage.Pos[i] = (Sol.Phi[i] + (Sol.Omega[i] * h) / 2) + ((a[i] * h) * h) / 8;
    for (int i = first; i < n; ++i)
        stage.Vel[i] = Sol.Omega[i] + (a[i] * h) / 2;
}

} // namespace

void StepRK()
{
    if (Sol.N < 2)
        throw std::logic_error("There is no chain to step: build one with at least 2 pendulums first");

    const CarriedStageVelocities carried;
    try {
        const long double h = Sol.Dt;
        const int n = Sol.N;
        const int first = Sol.Driving ? 1 : 0;
        const std::vector<long double>& phi = Sol.Phi;
        const std::vector<long double>& omega = Sol.Omega;
        const std::vector<long double>& a1 = K[0].Acc;
        const std::vector<long double>& a2 = K[1].Acc;
        const std::vector<long double>& a3 = K[2].Acc;
        const std::vector<long double>& a4 = K[3].Acc;

        // a1 at the start of the step; a2 at phi + h/2 omega + h^2/8 a1.
        Accel(phi, omega, K[0].Acc);
        HalfStage(a1, K[0], first);
        CheckFloatingPointFaults();
        Accel(K[0].Pos, K[0].Vel, K[1].Acc);

        // a3 at phi + h/2 omega + h^2/8 a2: this scheme forms the third stage
        // from the second stage's accelerations.
        HalfStage(a2, K[1], first);
        CheckFloatingPointFaults();
        Accel(K[1].Pos, K[1].Vel, K[2].Acc);

        // a4 at phi + h omega + h^2/2 a3, with velocity omega + h a3.
        for (int i = 0; i < n; ++i)
            K[2].Pos[i] = (phi[i] + omega[i] * h) + ((a3[i] * h) * h) / 2;
        for (int i = first; i < n; ++i)
            K[2].Vel[i] = omega[i] + a3[i] * h;
        CheckFloatingPointFaults();
        Accel(K[2].Pos, K[2].Vel, K[3].Acc);

        // The new row is formed in K[3].Pos and K[3].Vel, which no stage
        // reads, and swapped into Sol only once it is known to be sound.
        std::vector<long double>& newPhi = K[3].Pos;
        std::vector<long double>& newOmega = K[3].Vel;

        // phi += h omega + h^2/6 (a1 + a2 + a3), the driven pendulum included.
        for (int i = 0; i < n; ++i)
            newPhi[i] = (phi[i] + omega[i] * h) + ((((a1[i] + a2[i]) + a3[i]) * h) * h) / 6;
        for (int i = 0; i < n; ++i)
            newOmega[i] = omega[i];

        // End of the drive, tested on the new angle, strictly beyond the limit.
        bool driving = Sol.Driving;
        if (newPhi[0] > TwoPi && driving && !Sol.UseMaxAngle) {
            driving = false;
            newOmega[0] = 0;
            newPhi[0] = 0;
        }
        if (newPhi[0] > Sol.MaxAngle && driving && Sol.UseMaxAngle) {
            driving = false;
            for (int i = 0; i < n; ++i)
                newOmega[i] = 0;
        }

        // omega += h/6 (a1 + 2 a2 + 2 a3 + a4); a pendulum still driven keeps
        // its angular velocity. A drive ended in this step already counts.
        for (int i = driving ? 1 : 0; i < n; ++i)
            newOmega[i] = newOmega[i] + ((((a1[i] + a2[i] * 2) + a3[i] * 2) + a4[i]) * h) / 6;

        const long double newTime = Sol.Time + h;
        CheckFloatingPointFaultsAfter(newTime);

        std::swap(Sol.Phi, newPhi);
        std::swap(Sol.Omega, newOmega);
        Sol.Time = newTime;
        Sol.Driving = driving;
    } catch (...) {
        carried.Restore();
        throw;
    }
}
