#pragma once

#include "analysis/theory.h"
#include "model/chain.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace soliton {

// The row's own static kink: a stationary point of the row's energy (bands
// and gravity), with G = m g l and C = k L^2,
//   E = sum_i G (1 - cos phi_i) + sum_i C (1 - cos(phi_i - phi_{i+1})),
// on a row long enough for the kink's tails to vanish, falling from 2 pi to 0
// down the row and mirror-symmetric about its centre:
// phi(centre + x) = 2 pi - phi(centre - x). The continuum's kink is its limit
// for a width of many spacings; on a real row it is narrower and holds less
// energy, and its energy depends on where it is centred.

// Where the kink's centre lies.
enum class KinkCentre {
    BetweenPendulums, // midway between two pendulums: the minimum of the energy, where a kink comes to rest
    OnPendulum,       // on a pendulum standing at pi: a saddle, the top of the barrier between two minima
};

struct StaticKink {
    KinkCentre Centre = KinkCentre::BetweenPendulums;
    std::vector<long double> Angles; // rad, the row around the kink, pendulum 0 near 2 pi
    long double CentreIndex = 0;     // the centre, in spacings from pendulum 0
    long double Energy = 0;          // J, bands and gravity
};

// The static kink of the row params builds (its spacing, prestression, arm,
// centre of mass, mass and inertia; not its count), centred as asked: found
// by Newton steps in long double on the tridiagonal Hessian of the energy
// restricted to mirror-symmetric rows, so that the saddle, which a minimiser
// slides off, is found as surely as the minimum. Throws std::invalid_argument
// naming a parameter that is not a positive finite number, and
// std::runtime_error when the steps do not reach a single kink that is a
// minimum among mirror-symmetric rows (a row so coarse that no such kink
// exists near the continuum's), or when the kink is wider than 1 000
// spacings (there its figures lie within 2e-7 of the continuum's).
StaticKink FindStaticKink(const ChainParams& params, KinkCentre centre);

// The width w (m) of the least-squares fit of 4 atan(exp(-(x - x_c) / w)) to
// kink's angles, x_c its centre, pendulums spacing (m) apart.
long double FitKinkWidth(const StaticKink& kink, long double spacing);

// The figures of the discrete kink beside the continuum's (see
// analysis/theory.h).
struct DiscreteKinkFigures {
    double Energy = 0;        // E_s: the energy of the kink at rest between pendulums, J
    double SaddleEnergy = 0;  // the energy of the kink centred on a pendulum, J
    double Barrier = 0;       // the Peierls-Nabarro barrier, SaddleEnergy - Energy, J
    double BarrierBound = 0;  // the rounding of that difference, J: a Barrier no larger is not resolved
    double Width = 0;         // w of the fit to the kink at rest between pendulums, m
    double WidthSpacings = 0; // w / a

    // Whether the barrier exceeds the rounding of the energies it is formed
    // from: for kinks wider than about 5 spacings it does not.
    bool BarrierResolved() const { return std::fabs(Barrier) > BarrierBound; }
};

// Both kinks of the row params builds and the figures drawn from them; throws
// what FindStaticKink throws.
DiscreteKinkFigures DiscreteKinkOf(const ChainParams& params);

// The figures as they are listed beside the continuum's (FigureLines), in a
// fixed order: discrete_E_s, discrete_E_s_over_E0, discrete_w,
// discrete_w_spacings, discrete_pn_barrier; each name, label and
// formula says it is the row's own kink, not the continuum's; the width is
// that of the kink between pendulums, and the barrier 0 where it is not
// resolved. continuum supplies E0.
std::vector<FigureLine> DiscreteKinkLines(const DiscreteKinkFigures& figures, const ChainFigures& continuum);

// The warnings that apply to figures, each one sentence; empty when none
// does.
std::vector<std::string> DiscreteKinkWarnings(const DiscreteKinkFigures& figures);

// The energy a free kink of the row moving at speed carries,
// E_s / sqrt(1 - v^2 / c0^2), in J: MovingKinkEnergy with the row's own rest
// energy; NaN where MovingKinkEnergy is.
double MovingDiscreteKinkEnergy(const DiscreteKinkFigures& figures, const ChainFigures& continuum, double speed);

} // namespace soliton
