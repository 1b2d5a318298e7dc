#pragma once

#include "model/chain.h"

#include <cstdint>
#include <vector>

namespace soliton {

// How an end of the row behaves for small waves: a free end pendulum has a
// band on one side only; a fixed end pendulum is held at rest (it counts in
// the row's N and stays a node). A row driven at its first pendulum with an
// angular velocity of 0 has that end fixed: the exact drive holds it still,
// the held drive holds its velocity at 0.
enum class EndCondition { Free, Fixed };

// The ends a normal mode is formed for: each end's condition, or a ring, on
// which the last pendulum is joined to the first by a band of its own.
struct ModeEnds {
    EndCondition First = EndCondition::Fixed;
    EndCondition Last = EndCondition::Free;
    bool Ring = false;
    bool FirstDriven = false; // the first end is fixed by the drive, only while it turns at 0 rad/s
};

// The mode numbers a row of count pendulums has with ends: from FirstMode to
// LastMode. Fixed-fixed 1 to N-2 (the two ends are nodes), fixed and free
// 1 to N-1, free-free 0 to N-1 (0 swings the row as one), a ring 0 to N/2
// (each m > 0 a standing wave cos(2 pi m j / N); its sine twin has the same
// frequency).
std::int32_t FirstMode(const ModeEnds& ends, std::int32_t count);
std::int32_t LastMode(const ModeEnds& ends, std::int32_t count);

// The wavenumber of mode m in radians per spacing, q, and its shape, one
// value per pendulum, largest 1 in size at most. Each end is a mirror: a
// fixed end pendulum j0 a node (sin q (j - j0)), a free end a mirror half a
// spacing beyond it (cos q (j - j0 + 1/2)); q fits the mirrors' distance D as
// pi m / D with like ends, pi (m - 1/2) / D with unlike ones: fixed-fixed
// sin(pi m j / (N - 1)), free-free cos(pi m (j + 1/2) / N).
long double ModeWavenumber(const ModeEnds& ends, std::int32_t count, std::int32_t m);
std::vector<long double> ModeShape(const ModeEnds& ends, std::int32_t count, std::int32_t m);

// The angular frequency of a small wave of wavenumber q (rad per spacing) on
// the chain params builds: omega^2 = omega0^2 + (4 k L^2 / I) sin^2(q / 2),
// k = prestression / spacing, rad/s.
long double SmallWaveFrequency(const ChainParams& params, long double q);

// The frequency of mode m, rad/s: SmallWaveFrequency at ModeWavenumber.
long double ModeFrequency(const ChainParams& params, const ModeEnds& ends, std::int32_t m);

} // namespace soliton
