#include "start/thermal.h"

#include "model/exactmath.h"

#include <cmath>
#include <random>

namespace soliton {

namespace {

// A uniform value in [-1, 1): the generator's 64 bits scaled, exact in the
// 64-bit significand of long double.
long double Uniform(std::mt19937_64& generator)
{
    return static_cast<long double>(generator()) * 0x1p-63L - 1;
}

} // namespace

std::vector<long double> ThermalVelocities(std::int32_t count, long double kT, long double inertia,
                                           std::uint64_t seed)
{
    std::mt19937_64 generator(seed);
    const long double sigma = std::sqrt(kT / inertia);
    std::vector<long double> velocities;
    velocities.reserve(static_cast<std::size_t>(count));
    while (static_cast<std::int32_t>(velocities.size()) < count) {
        // Marsaglia's polar method: a point uniform in the unit disc gives
        // two independent standard normal values.
        const long double u = Uniform(generator);
        const long double v = Uniform(generator);
        const long double s = u * u + v * v;
        if (s >= 1 || s == 0)
            continue;
        const long double factor = std::sqrt(-2 * ExactLog(s) / s);
        velocities.push_back(sigma * u * factor);
        if (static_cast<std::int32_t>(velocities.size()) < count)
            velocities.push_back(sigma * v * factor);
    }
    return velocities;
}

} // namespace soliton
