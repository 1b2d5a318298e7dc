#pragma once

#include "model/chain.h"

namespace soliton {

// The mechanical energy of the row sol, in joules, split in three. Each
// reads sol only, may be called with no chain (N = 0 gives 0), and throws
// FloatingPointError for a fault inside its sum (an overflow, a non-finite
// angle given to the cosine).

// Sum over the pendulums of (1/2) Inertia Omega[i]^2.
long double KineticEnergy(const Soliton& sol);

// Sum over the pendulums of (1 - cos Phi[i]) CMPos Mass G: the rise of the
// centres of mass above their lowest position, times their weight.
long double PotentialEnergy(const Soliton& sol);

// Sum over the bands of (1 - cos(Phi[i] - Phi[i+1])) SpringK ArmLength^2.
long double SpringEnergy(const Soliton& sol);

// The three of the process's chain Sol.
long double KineticEnergy();
long double PotentialEnergy();
long double SpringEnergy();

} // namespace soliton
