#pragma once

#include "model/fpfault.h"
#include "model/scheme.h"
#include "model/step.h"
#include "model/tableaus.h"
#include "model/threads.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace soliton {

// The integration schemes beside the reference step, written once for both
// engines' arithmetic (Real is long double or double) over the tables of
// model/tableaus.h. Each engine hands in its own evaluation of the equations
// of motion and keeps a SchemeStepper per row.

// The row a step advances, as the engine holds it.
template <class Real>
struct SchemeRow {
    std::vector<Real>& Phi;   // rad
    std::vector<Real>& Omega; // rad/s
    Real& Time;               // s
    bool& Driving;
    Real Dt;                  // s
    bool UseMaxAngle;
    long double MaxAngle;     // rad
};

// The exact drive's clock: while driven, the first pendulum stands at
// StartAngle + Rate (t - StartTime), turning at Rate, until that passes the
// drive's limit.
struct DriveClock {
    long double StartAngle = 0; // rad, when the drive started or started again
    long double StartTime = 0;  // s, the row's time then
    long double Rate = 0;       // rad/s
};

// The exact drive Elapsed seconds after its start. A full-turn drive passes
// its limit once Rate Elapsed exceeds 2 pi, a max-angle drive once the angle
// exceeds the maximum; from then on, within the step that ends it, the first
// pendulum stands at the limit, at rest.
struct DrivenPendulum {
    long double Angle = 0;
    long double Velocity = 0;
    bool Passed = false;
};

inline DrivenPendulum ExactDriveAt(const DriveClock& clock, long double elapsed, bool useMaxAngle, long double maxAngle)
{
    const long double turned = clock.Rate * elapsed;
    if (useMaxAngle) {
        const long double angle = clock.StartAngle + turned;
        if (angle > maxAngle)
            return {maxAngle, 0, true};
        return {angle, clock.Rate, false};
    }
    if (turned > TwoPi)
        return {clock.StartAngle + TwoPi, 0, true};
    return {clock.StartAngle + turned, clock.Rate, false};
}

// A symmetric composition's stages, chosen for the symplectic integrator by
// their error constants on a moving kink (see docs/numerics.md): at equal
// cost per simulated second Blanes and Moan's method is some hundred times
// more accurate than Forest and Ruth's.
inline constexpr const Composition<6>& SymplecticComposition = BlanesMoan;

template <class Real>
class SchemeStepper {
public:
    // Pendulums per thread, at least, in the passes that form the stages and
    // the new row.
    static constexpr std::int32_t MinimumPerThread = 4096;

    // One step of row.Dt with scheme (which must not be classic with the
    // held drive: that is StepRK's). accel(P, V, A) forms the accelerations
    // A of the whole row at angles P and velocities V, clearing the
    // floating-point flags on entry and throwing FloatingPointError for a
    // fault. A fault leaves the row as it was.
    template <class Accel>
    void Step(const Scheme& scheme, const SchemeRow<Real>& row, const DriveClock& clock, Accel&& accel)
    {
        if (scheme.Method == Integrator::Symplectic)
            StepComposition(SymplecticComposition, row, clock, accel);
        else
            StepRkn(scheme.Method == Integrator::Rkn4 ? Rkn4Tableau : ClassicTableau, scheme.DriveMode == Drive::Exact,
                    row, clock, accel);
    }

    // A Runge-Kutta-Nystrom step of tableau, with the exact drive or the
    // held one.
    template <class Accel>
    void StepRkn(const RknTableau& tableau, bool exact, const SchemeRow<Real>& row, const DriveClock& clock,
                 Accel&& accel)
    {
        kept_ = false;
        const std::int32_t n = static_cast<std::int32_t>(row.Phi.size());
        Size(n);
        const Real h = row.Dt;
        const Real* phi = row.Phi.data();
        const Real* omega = row.Omega.data();
        const bool driven = row.Driving;
        const long double elapsed = static_cast<long double>(row.Time) - clock.StartTime;

        accel(phi, omega, acc_[0].data());
        for (int s = 1; s < 4; ++s) {
            const Real angleStep = static_cast<Real>(tableau.C[s]) * h;
            Real posWeights[3];
            Real velWeights[3];
            for (int j = 0; j < 3; ++j) {
                posWeights[j] = static_cast<Real>(tableau.PosWeights[s][j]) * h * h;
                velWeights[j] = static_cast<Real>(tableau.VelWeights[s][j]) * h;
            }
            const Real* a[3] = {acc_[0].data(), acc_[1].data(), acc_[2].data()};
            Real* pos = pos_.data();
            Real* vel = vel_.data();
            SplitRows(n, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
                for (std::int32_t i = begin; i < end; ++i) {
                    Real p = phi[i] + angleStep * omega[i];
                    Real v = omega[i];
                    for (int j = 0; j < s; ++j) {
                        p += posWeights[j] * a[j][i];
                        v += velWeights[j] * a[j][i];
                    }
                    pos[i] = p;
                    vel[i] = v;
                }
            });
            if (driven) {
                if (exact) {
                    const DrivenPendulum d =
                        ExactDriveAt(clock, elapsed + tableau.C[s] * static_cast<long double>(h), row.UseMaxAngle,
                                     row.MaxAngle);
                    pos[0] = static_cast<Real>(d.Angle);
                    vel[0] = static_cast<Real>(d.Velocity);
                } else {
                    vel[0] = omega[0];
                }
            }
            CheckFloatingPointFaults();
            accel(pos, vel, acc_[s].data());
        }

        Real angleWeights[4];
        Real velocityWeights[4];
        for (int s = 0; s < 4; ++s) {
            angleWeights[s] = static_cast<Real>(tableau.AngleWeights[s]) * h * h;
            velocityWeights[s] = static_cast<Real>(tableau.VelocityWeights[s]) * h;
        }
        const Real* a[4] = {acc_[0].data(), acc_[1].data(), acc_[2].data(), acc_[3].data()};
        Real* newPhi = newPhi_.data();
        Real* newOmega = newOmega_.data();
        const auto increment = [&](std::int32_t i) {
            return ((velocityWeights[0] * a[0][i] + velocityWeights[1] * a[1][i]) + velocityWeights[2] * a[2][i]) +
                   velocityWeights[3] * a[3][i];
        };
        SplitRows(n, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
            for (std::int32_t i = begin; i < end; ++i) {
                const Real angle = (phi[i] + h * omega[i]) + (((angleWeights[0] * a[0][i] + angleWeights[1] * a[1][i]) +
                                                               angleWeights[2] * a[2][i]) +
                                                              angleWeights[3] * a[3][i]);
                const Real velocity = omega[i] + increment(i);
                newPhi[i] = angle;
                newOmega[i] = velocity;
            }
        });

        bool driving = driven;
        if (driven && exact) {
            driving = !EndExactDrive(row, clock, elapsed + static_cast<long double>(h));
        } else if (driven) {
            // The held drive, as in StepRK: the velocity is kept, and the
            // drive ends once the angle passes its limit.
            const DriveEnd ended = HeldDriveEnd(newPhi[0], true, row.UseMaxAngle, row.MaxAngle);
            driving = ended == DriveEnd::None;
            if (ended == DriveEnd::Released) {
                newOmega[0] = increment(0);
            } else if (ended == DriveEnd::Stopped) {
                for (std::int32_t i = 0; i < n; ++i)
                    newOmega[i] = increment(i);
            } else {
                newOmega[0] = omega[0];
            }
        }
        Finish(row, driving);
    }

    // A step of the symmetric composition c, for the frictionless row with
    // the exact drive.
    template <int Stages, class Accel>
    void StepComposition(const Composition<Stages>& c, const SchemeRow<Real>& row, const DriveClock& clock,
                         Accel&& accel)
    {
        const std::int32_t n = static_cast<std::int32_t>(row.Phi.size());
        const bool reuse = kept_ && keptAt_.size() == row.Phi.size() &&
                           std::equal(keptAt_.begin(), keptAt_.end(), row.Phi.begin());
        kept_ = false;
        Size(n);
        const Real h = row.Dt;
        const bool driven = row.Driving;
        const std::int32_t first = driven ? 1 : 0;
        const long double elapsed = static_cast<long double>(row.Time) - clock.StartTime;
        Real* phi = newPhi_.data();
        Real* omega = newOmega_.data();
        Real* a = acc_[0].data();
        std::copy(row.Phi.begin(), row.Phi.end(), newPhi_.begin());
        std::copy(row.Omega.begin(), row.Omega.end(), newOmega_.begin());

        long double drifted = 0;
        for (int k = 0; k <= Stages; ++k) {
            if (c.Kick[k] != 0) {
                if (k > 0 || !reuse)
                    accel(phi, omega, a);
                const Real kick = static_cast<Real>(c.Kick[k]) * h;
                SplitRows(n - first, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
                    for (std::int32_t i = first + begin; i < first + end; ++i)
                        omega[i] += kick * a[i];
                });
            }
            if (k == Stages)
                break;
            const Real drift = static_cast<Real>(c.Drift[k]) * h;
            SplitRows(n - first, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
                for (std::int32_t i = first + begin; i < first + end; ++i)
                    phi[i] += drift * omega[i];
            });
            drifted += c.Drift[k];
            if (driven) {
                const DrivenPendulum d =
                    ExactDriveAt(clock, elapsed + drifted * static_cast<long double>(h), row.UseMaxAngle, row.MaxAngle);
                phi[0] = static_cast<Real>(d.Angle);
                omega[0] = static_cast<Real>(d.Velocity);
            }
            CheckFloatingPointFaults();
        }

        const bool driving = driven && !EndExactDrive(row, clock, elapsed + static_cast<long double>(h));
        const bool keep = c.Kick[0] != 0 && c.Kick[Stages] != 0 && driving == driven;
        Finish(row, driving);
        if (keep) {
            keptAt_.assign(row.Phi.begin(), row.Phi.end());
            kept_ = true;
        }
    }

    // Drops the accelerations kept for the next step: the row or its
    // parameters changed in a way its angles do not show.
    void Forget() { kept_ = false; }

private:
    void Size(std::int32_t n)
    {
        const std::size_t size = static_cast<std::size_t>(n);
        for (std::vector<Real>& a : acc_)
            a.resize(size);
        pos_.resize(size);
        vel_.resize(size);
        newPhi_.resize(size);
        newOmega_.resize(size);
    }

    // The first pendulum at the end of a step under the exact drive, elapsed
    // seconds after the drive's start; whether the drive ended. A full-turn
    // drive releases it at rest at its start angle (a whole turn on), a
    // max-angle drive stops the whole row with the first pendulum at the
    // maximum.
    bool EndExactDrive(const SchemeRow<Real>& row, const DriveClock& clock, long double elapsed)
    {
        const DrivenPendulum d = ExactDriveAt(clock, elapsed, row.UseMaxAngle, row.MaxAngle);
        if (!d.Passed) {
            newPhi_[0] = static_cast<Real>(d.Angle);
            newOmega_[0] = static_cast<Real>(d.Velocity);
            return false;
        }
        if (row.UseMaxAngle) {
            newPhi_[0] = static_cast<Real>(row.MaxAngle);
            std::fill(newOmega_.begin(), newOmega_.end(), Real(0));
        } else {
            newPhi_[0] = static_cast<Real>(clock.StartAngle);
            newOmega_[0] = 0;
        }
        return true;
    }

    // Takes the new row once it is known to be sound.
    void Finish(const SchemeRow<Real>& row, bool driving)
    {
        const Real newTime = row.Time + row.Dt;
        CheckFloatingPointFaultsAfter(newTime, newPhi_[0], newOmega_[0]);
        std::swap(row.Phi, newPhi_);
        std::swap(row.Omega, newOmega_);
        row.Time = newTime;
        row.Driving = driving;
    }

    std::array<std::vector<Real>, 4> acc_;
    std::vector<Real> pos_, vel_, newPhi_, newOmega_;
    // The angles the accelerations in acc_[0] were formed at, when kept_.
    std::vector<Real> keptAt_;
    bool kept_ = false;
};

} // namespace soliton
