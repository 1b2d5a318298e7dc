#pragma once

#include <cstdint>

namespace soliton {

class Engine;
struct ChainParams;

// Where the row of an engine stands in its picture at the typed scale. Pixel
// coordinates are signed 32-bit integers, origin at the top-left corner of
// the image, y downwards.
//
// Each product is formed in long double in the grouping shown and rounded to
// the nearest integer, ties to even, into 64 bits, of which the low 32 bits
// are kept; the offset is then added in 32-bit arithmetic that wraps around.
// A product that overflows, is not a number, or lies outside the 64-bit range
// throws FloatingPointError, as does the cosine of an infinite angle.

// x_i = R((i * Spacing) * Scale) + 20: the pendulum's place along the axis.
std::int32_t PendulumX(const ChainParams& params, std::int32_t i);

// y_i = R((cos Phi[i] * ArmLength) * Scale) + h: the height of the tip of
// chain's pendulum i, h being the height of the axis line.
std::int32_t TipY(const Engine& chain, std::int32_t i, std::int32_t h);

// The same for a tip at angle phi (rad): R((cos phi * ArmLength) * Scale) + h.
std::int32_t TipYAt(const ChainParams& params, long double phi, std::int32_t h);

// a + b, wrapping around in 32 bits as the coordinates do.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b);

} // namespace soliton
