#pragma once

#include "model/chain.h"

#include <span>

namespace soliton {

// The equations of motion of the row: the angular accelerations A of every
// pendulum at the angles P and angular velocities V, with the physical
// parameters of sol. For an interior pendulum i
//
//   Inertia A[i] = -Mass G CMPos sin P[i]
//                  + SpringK ArmLength^2 (sin(P[i+1] - P[i]) + sin(P[i-1] - P[i]))
//                  - sgn(V[i]) Mu InnerRadius l[i],
//   l[i] = SpringK ArmLength b[i] + Mass G,   b[i] = sin(P[i] - P[i+1]) - sin(P[i-1] - P[i]),
//
// the end pendulums having only their one band (b[0] = sin(P[0] - P[1]) and
// b[N-1] = sin(P[N-2] - P[N-1]), with the band term added at the last one).
// The friction term, a dry axle friction whose size grows with the load l[i],
// is left out where V[i] is zero.
//
// Requires sol.N >= 2, spans of at least sol.N elements, and an A distinct from
// P and V. Clears the floating-point faults on entry and throws
// FloatingPointError for one raised inside (an Inertia of 0, an overflow).
void Accel(const Soliton& sol, std::span<const long double> P, std::span<const long double> V,
           std::span<long double> A);

// Accel with the parameters of the process's chain Sol.
void Accel(std::span<const long double> P, std::span<const long double> V, std::span<long double> A);

// For a ring: forms again the accelerations of the first and last
// pendulums, which Accel gave as ends of the row, as those of interior
// pendulums joined by the closing band, sin(P[N-1] - P[0]), with the grouping
// of Accel's interior formula. Requires what Accel requires and A as Accel
// left it; throws FloatingPointError for a fault of its own arithmetic.
void CloseRing(const Soliton& sol, std::span<const long double> P, std::span<const long double> V,
               std::span<long double> A);

} // namespace soliton
