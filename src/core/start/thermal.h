#pragma once

#include <cstdint>
#include <vector>

namespace soliton {

// Angular velocities of a row at a temperature: count values, each drawn
// from a Gaussian of mean 0 and variance kT / inertia (kT = k_B T in J,
// inertia in kg m^2), in order from pendulum 0. The draws come from
// std::mt19937_64 seeded with seed and Marsaglia's polar method written out
// here, in long double, so that a seed gives the same row with any standard
// library, engine or thread count.
std::vector<long double> ThermalVelocities(std::int32_t count, long double kT, long double inertia,
                                           std::uint64_t seed);

} // namespace soliton
