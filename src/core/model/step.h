#pragma once

#include "model/chain.h"

namespace soliton {

// The stages of the process's chain Sol (see model/chain.h).
extern Stages K;

// The full-turn limit: the extended value nearest to 2 pi.
inline constexpr long double TwoPi = 6.283185307179586476925286766559L;

// Advances sol by one step of sol.Dt with a four-stage Runge-Kutta-Nystrom
// scheme for phi'' = Accel(phi, phi'), and runs the drive of the first
// pendulum: while sol.Driving it keeps its angular velocity, and the drive ends
// once its angle passes 2 pi (full-turn mode: it is then set to rest at 0) or
// sol.MaxAngle (max-angle mode: the whole row is stopped where it stands).
//
// Requires a chain (sol.N >= 2, see InitChain); throws std::logic_error
// without one. A floating-point fault throws FloatingPointError and leaves
// Phi, Omega, Time and Driving as they were; the stage arrays may be partly
// rewritten, but the stage velocities a driven step would carry keep theirs.
void StepRK(Soliton& sol, Stages& k);

// StepRK on Sol and K.
void StepRK();

// The held drive's end, the one rule of every scheme that holds the first
// pendulum's velocity while driven, decided on the first pendulum's new angle
// at the end of a step of a row still driven (driving): in full-turn mode the
// drive ends once the angle passes 2 pi, and the pendulum is then released at
// rest at 0 (the angle set to 0 here); in max-angle mode once it passes
// maxAngle, and the whole row is then stopped where it stands. The angle is
// compared exactly, as an extended value.
enum class DriveEnd { None, Released, Stopped };

template <class Real>
DriveEnd HeldDriveEnd(Real& angle, bool driving, bool useMaxAngle, long double maxAngle)
{
    if (static_cast<long double>(angle) > TwoPi && driving && !useMaxAngle) {
        angle = 0;
        return DriveEnd::Released;
    }
    if (static_cast<long double>(angle) > maxAngle && driving && useMaxAngle)
        return DriveEnd::Stopped;
    return DriveEnd::None;
}

} // namespace soliton
