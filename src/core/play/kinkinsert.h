#pragma once

#include "model/engine.h"

namespace soliton {

// Which way a placed twist turns: a kink's angles fall by 2 pi going down the
// row (as the drive's twist does), an antikink's rise by 2 pi.
enum class Twist { Kink, Antikink };

// A moving kink or antikink of the continuum theory, centred at Position along
// the row (m from pendulum 0) and moving at Speed (m/s, positive down the row).
struct KinkPlacement {
    Twist Kind = Twist::Kink;
    long double Position = 0;
    long double Speed = 0;
};

// The angle (rad) and angular velocity (rad/s) that the kink of placement adds
// at x (m along the row), with c0 its wave speed (m/s) and d its width (m):
// with u = gamma (x - x0) / d and gamma = 1 / sqrt(1 - v^2 / c0^2),
// a kink has phi = 4 atan(exp(-u)), an antikink phi = 4 atan(exp(u)), and
// their angular velocity is the time derivative of that profile moving at v,
// +-2 gamma v / (d cosh u). Formed without overflow however far x lies.
struct KinkValue {
    long double Angle = 0;
    long double AngularVelocity = 0;
};
KinkValue KinkAt(const KinkPlacement& placement, long double x, long double c0, long double d);

// Checks placement against the row params builds with ends: throws
// std::invalid_argument naming the value for a position that is not on the
// row (0 to (N - 1) spacing; on a ring from 0 up to, not including, N
// spacing), a speed that is not below c0 in size, or parameters that give no
// c0 or d.
void CheckKinkPlacement(const ChainParams& params, const KinkPlacement& placement, const Ends& ends = DefaultEnds);

// Adds the moving kink of placement to the row of engine as it stands, at a
// step boundary: each pendulum i, at x = i spacing, gets the angle and the
// angular velocity KinkAt gives, on top of its own. c0 and d are those of the
// analysis library for engine.Params(). The first pendulum takes its share
// like the rest; a drive still running keeps it at its new angular velocity.
// On a ring each pendulum takes the kink's value at its distance from the
// kink's centre the short way round, so a kink placed near the seam wraps
// across it and the ring's winding grows by the kink's charge.
//
// Throws std::logic_error without a row, and std::invalid_argument, changing
// nothing, for what CheckKinkPlacement refuses.
void InsertKink(Engine& engine, const KinkPlacement& placement);

} // namespace soliton
