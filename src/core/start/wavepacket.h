#pragma once

#include "model/chain.h"

namespace soliton {

// A packet of small waves: a carrier of wavenumber k under a Gaussian
// envelope of width w centred at x0, travelling with the row's own
// dispersion,
//   phi = A exp(-(x - x0)^2 / (2 w^2)) cos(k (x - x0) - omega t),
// omega^2 = omega0^2 + (4 k L^2 / I) sin^2(k a / 2), taken at t = 0. A
// positive k runs down the row at the group velocity, a negative one up it,
// k = 0 breathes in place at omega0 as the envelope spreads.
struct WavePacketPlacement {
    long double Centre = 0;     // x0, m from pendulum 0
    long double Width = 0;      // w, m, above 0
    long double Wavenumber = 0; // k, rad/m, |k| <= pi / a
    long double Amplitude = 0;  // A, rad
};

struct WavePacketValue {
    long double Angle = 0;           // rad
    long double AngularVelocity = 0; // rad/s
};

// The packet of placement at x (m along the row) and t = 0, with omega its
// carrier's angular frequency (rad/s).
WavePacketValue WavePacketAt(const WavePacketPlacement& placement, long double x, long double omega);

} // namespace soliton
