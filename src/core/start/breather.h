#pragma once

#include "analysis/theory.h"

namespace soliton {

// The sine-Gordon breather: a kink and an antikink bound together, breathing
// at Frequency below the bottom of the band of small waves. With
// Omega = omega_b / omega0, eta = sqrt(1 - Omega^2) / Omega and
// eps = sqrt(1 - Omega^2), the breather at rest centred at x0 is
//   phi(x, t) = 4 atan(eta cos(omega_b t) / cosh(eps (x - x0) / d)),
// started at its largest angle with every velocity zero. A moving breather is
// its Lorentz boost at v: the envelope's argument gamma (x - x0 - v t) and
// the phase omega_b gamma (t - v (x - x0) / c0^2). Taken at t = 0, the phase
// is zero at the centre: the breather's own clock stands at its largest angle
// there, while ahead of and behind the centre the boost puts it earlier and
// later in its cycle, so those pendulums move.
struct BreatherPlacement {
    long double Frequency = 0; // omega_b, rad/s, 0 < omega_b < omega0
    long double Position = 0;  // x0, m from pendulum 0
    long double Speed = 0;     // v, m/s, |v| < c0
};

struct BreatherValue {
    long double Angle = 0;           // rad
    long double AngularVelocity = 0; // rad/s
};

// The breather of placement at x (m along the row) and t = 0 on a chain with
// wave speed c0 (m/s) and natural frequency omega0 (rad/s). Finite however
// far x lies.
BreatherValue BreatherAt(const BreatherPlacement& placement, long double x, long double c0, long double omega0);

// The largest angle of the breather of frequency omega_b: 4 atan(eta), rad.
long double BreatherAmplitude(long double frequency, long double omega0);

} // namespace soliton
