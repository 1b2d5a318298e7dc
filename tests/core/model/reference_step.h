/*
 * Advances a copy of the chain state by one Runge-Kutta-Nyström step, independent of the model's
 * stepping code. Step calls Accel four times, at the start, twice at the half step and once at the
 * full step; each stage's positions and velocities feed the next one's accelerations through the
 * four Stage buffers. Accel makes two passes, forces first and then friction, and BandSine
 * supplies the coupling term to both. The stage buffers must be sized to s.N before Step is
 * called, and the end-of-drive checks run between the angle update and the velocity update.
 */
#pragma once

// A straight transcription of the equations of motion and the step, with every
// sine formed afresh where the formulas use it and the elements written in the
// order first, last, interior. The model's own code reuses each band sine and
// sweeps once; run beside it, this one shows that the results are the same bit
// for bit.

#include "model/chain.h"

#include <cmath>
#include <vector>

namespace soliton {

// s is the state being stepped, and k holds, for each of the four stages, the trial positions and
// velocities and the accelerations computed from them.
struct ReferenceChain {
    Soliton s;
    struct Stage {
        std::vector<long double> Pos, Vel, Acc;
    } k[4];

    // n must equal from.N, because Accel and Step index every buffer up to s.N - 1.
    explicit ReferenceChain(const Soliton& from, int n) : s(from)
    {
        for (Stage& st : k) {
            st.Pos.assign(n, 0.0L);
            st.Vel.assign(n, 0.0L);
            st.Acc.assign(n, 0.0L);
        }
    }

    // Rebuilt by a reset of the same length: the stage arrays carry over.
    void Reset(const Soliton& from) { s = from; }

    // At each end a pendulum has one neighbour, so a single difference is taken; an interior
    // pendulum gets the difference of the bands ahead and behind. For example, at i = 0 only
    // sin(P[0] - P[1]) is used, which needs n of at least 2.
    long double BandSine(const std::vector<long double>& P, int i) const
    {
        const int n = s.N;
        if (i == 0)
            return std::sin(P[0] - P[1]);
        if (i == n - 1)
            return std::sin(P[n - 2] - P[n - 1]);
        const long double ahead = std::sin(P[i] - P[i + 1]);
        const long double behind = std::sin(P[i - 1] - P[i]);
        return ahead - behind;
    }

    // The first pass writes gravity plus coupling into A. The coupling is added for the last
    // pendulum and subtracted for every other one, because its band sine is taken as P[n-2] -
    // P[n-1], the opposite way round.
    void Accel(const std::vector<long double>& P, const std::vector<long double>& V, std::vector<long double>& A) const
    {
        const int n = s.N;
        std::vector<int> order{0, n - 1};
        for (int i = 1; i < n - 1; ++i)
            order.push_back(i);
        for (int i : order) {
            const long double g = std::sin(P[i]) * ((-s.Mass * s.G) * s.CMPos);
            const long double c = BandSine(P, i) * ((s.SpringK * s.ArmLength) * s.ArmLength);
            A[i] = (i == n - 1 ? g + c : g - c) * (1.0L / s.Inertia);
        }
        // Friction is a second pass over the finished accelerations. A pendulum at rest is
        // skipped, since sign would be 0 / 0, and otherwise sign is +1 or -1; load is the band
        // force plus the weight.
        for (int i : order) {
            if (V[i] == 0)
                continue;
            const long double sign = std::fabs(V[i]) / V[i];
            const long double f = ((sign * (1.0L / s.Inertia)) * s.Mu) * s.InnerRadius;
            const long double load = (BandSine(P, i) * (s.SpringK * s.ArmLength)) + s.Mass * s.G;
            A[i] = A[i] - load * f;
        }
    }

    void Step()
    {
        const long double h = s.Dt;
        const int n = s.N;
        auto& phi = s.Phi;
        auto& omega = s.Omega;
        Accel(phi, omega, k[0].Acc);
        for (int i = 0; i < n; ++i)
            k[0].Pos[i] = (phi[i] + (omega[i] * h) / 2) + ((k[0].Acc[i] * h) * h) / 8;
        // While driving, pendulum 0's stage velocity is left as it already was, and its angular
        // velocity is not integrated here.
        if (!s.Driving)
            k[0].Vel[0] = omega[0] + (k[0].Acc[0] * h) / 2;
        for (int i = 1; i < n; ++i)
            k[0].Vel[i] = omega[i] + (k[0].Acc[i] * h) / 2;
        Accel(k[0].Pos, k[0].Vel, k[1].Acc);
        for (int i = 0; i < n; ++i)
            k[1].Pos[i] = (phi[i] + (omega[i] * h) / 2) + ((k[1].Acc[i] * h) * h) / 8;
        if (!s.Driving)
            k[1].Vel[0] = omega[0] + (k[1].Acc[0] * h) / 2;
        for (int i = 1; i < n; ++i)
            k[1].Vel[i] = omega[i] + (k[1].Acc[i] * h) / 2;
        Accel(k[1].Pos, k[1].Vel, k[2].Acc);
        // The third stage moves a full step, with h^2 / 2 in place of the half-step's h^2 / 8.
        for (int i = 0; i < n; ++i)
            k[2].Pos[i] = (phi[i] + omega[i] * h) + ((k[2].Acc[i] * h) * h) / 2;
        if (!s.Driving)
            k[2].Vel[0] = omega[0] + k[2].Acc[0] * h;
        for (int i = 1; i < n; ++i)
            k[2].Vel[i] = omega[i] + k[2].Acc[i] * h;
        Accel(k[2].Pos, k[2].Vel, k[3].Acc);
        // The angle update weights only the first three stages, (k0 + k1 + k2) / 6 times h^2, as
        // the Nyström form does for positions.
        for (int i = 0; i < n; ++i)
            phi[i] = (phi[i] + omega[i] * h) + ((((k[0].Acc[i] + k[1].Acc[i]) + k[2].Acc[i]) * h) * h) / 6;
        const long double twoPi = 6.283185307179586476925286766559L;
        // Without the max-angle option, the drive ends once pendulum 0 passes one full turn: its
        // angle is reset to 0 and its velocity to 0.
        if (phi[0] > twoPi && s.Driving && !s.UseMaxAngle) {
            s.Driving = false;
            omega[0] = 0;
            phi[0] = 0;
        }
        // With the option, crossing MaxAngle ends the drive and stops every pendulum.
        if (phi[0] > s.MaxAngle && s.Driving && s.UseMaxAngle) {
            s.Driving = false;
            for (int i = 0; i < n; ++i)
                omega[i] = 0;
        }
        // The velocity increment weights the four stages 1, 2, 2, 1 over 6.
        auto increment = [&](int i) {
            return ((((k[0].Acc[i] + k[1].Acc[i] * 2) + k[2].Acc[i] * 2) + k[3].Acc[i]) * h) / 6;
        };
        // This test comes after the drive checks, so on the step where the drive ends pendulum 0
        // already receives this step's increment on top of its zeroed velocity.
        if (!s.Driving)
            omega[0] = omega[0] + increment(0);
        for (int i = 1; i < n; ++i)
            omega[i] = omega[i] + increment(i);
        s.Time = s.Time + h;
    }
};

} // namespace soliton
