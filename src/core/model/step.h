#pragma once

#include <array>
#include <vector>

namespace soliton {

// One stage of the integration step; each array has Sol.N elements.
struct Kr {
    std::vector<long double> Pos; // angles at which a later stage evaluates Accel, rad
    std::vector<long double> Vel; // angular velocities handed to that evaluation, rad/s
    std::vector<long double> Acc; // angular accelerations produced by a stage, rad/s^2
};

// The four stages of a step. Never cleared: an element keeps its value until a
// step writes it again, across steps and across InitChain. This matters for
// the first pendulum's stage velocities K[0..2].Vel[0], which a driven step
// leaves alone, so they carry the values of the last released step, even one
// from before the last reset, into the friction term of later stages.
extern std::array<Kr, 4> K;

// The full-turn limit: the extended value nearest to 2 pi.
inline constexpr long double TwoPi = 6.283185307179586476925286766559L;

// Advances Sol by one step of Sol.Dt with a four-stage Runge-Kutta-Nystrom
// scheme for phi'' = Accel(phi, phi'), and runs the drive of the first
// pendulum: while Sol.Driving it keeps its angular velocity, and the drive ends
// once its angle passes 2 pi (full-turn mode: it is then set to rest at 0) or
// Sol.MaxAngle (max-angle mode: the whole row is stopped where it stands).
//
// Requires a chain (Sol.N >= 2, see InitChain); throws std::logic_error
// without one. A floating-point fault throws FloatingPointError and leaves
// Phi, Omega, Time and Driving as they were; the stage arrays may be partly
// rewritten, but the stage velocities a driven step would carry keep theirs.
void StepRK();

} // namespace soliton
