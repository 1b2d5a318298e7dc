/*
 * Gives the small-wave normal modes of a row for its end conditions: the range of mode numbers,
 * wavenumbers fitted between two end mirrors, shapes sampled at each pendulum, and frequencies
 * from the dispersion relation. ModeShape and ModeFrequency both go through ModeWavenumber, so a
 * mode's shape and its frequency use the same q.
 */
#include "start/normalmode.h"

#include <cmath>
#include <numbers>

namespace soliton {

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// The place of the mirror at each end, in spacings from pendulum 0.
long double FirstMirror(const ModeEnds& ends)
{
    // A fixed end puts the mirror on pendulum 0 itself; a free end puts it half a spacing outside
    // the row.
    return ends.First == EndCondition::Fixed ? 0 : -0.5L;
}

long double LastMirror(const ModeEnds& ends, std::int32_t count)
{
    // Mirrors the first end: on pendulum count - 1 when fixed, half a spacing past it when free.
    return ends.Last == EndCondition::Fixed ? count - 1 : count - 0.5L;
}

} // namespace

std::int32_t FirstMode(const ModeEnds& ends, std::int32_t)
{
    if (ends.Ring || (ends.First == EndCondition::Free && ends.Last == EndCondition::Free))
        return 0;
    return 1;
}

std::int32_t LastMode(const ModeEnds& ends, std::int32_t count)
{
    if (ends.Ring)
        return count / 2;
    // Example, count 10: fixed-fixed gives modes 1 to 8, fixed-free 1 to 9, free-free 0 to 9, and
    // a ring 0 to 5.
    const std::int32_t fixed = (ends.First == EndCondition::Fixed) + (ends.Last == EndCondition::Fixed);
    return fixed == 2 ? count - 2 : count - 1;
}

long double ModeWavenumber(const ModeEnds& ends, std::int32_t count, std::int32_t m)
{
    // Example: count 10, m 5 gives q = pi, neighbours in antiphase.
    if (ends.Ring)
        return 2 * Pi * m / count;
    const long double distance = LastMirror(ends, count) - FirstMirror(ends);
    // Unlike ends fit an odd number of quarter waves. Example, fixed-free with count 10: D = 9.5,
    // so m 1 gives q = pi * 0.5 / 9.5.
    const long double half = ends.First == ends.Last ? 0 : 0.5L;
    return Pi * (m - half) / distance;
}

std::vector<long double> ModeShape(const ModeEnds& ends, std::int32_t count, std::int32_t m)
{
    const long double q = ModeWavenumber(ends, count, m);
    const long double mirror = ends.Ring ? 0 : FirstMirror(ends);
    // A fixed first end needs a node on its mirror, hence a sine; a ring or a free first end uses
    // a cosine.
    const bool node = !ends.Ring && ends.First == EndCondition::Fixed;
    std::vector<long double> shape(static_cast<std::size_t>(count));
    for (std::int32_t j = 0; j < count; ++j) {
        const long double phase = q * (j - mirror);
        shape[static_cast<std::size_t>(j)] = node ? std::sin(phase) : std::cos(phase);
    }
    return shape;
}

long double SmallWaveFrequency(const ChainParams& params, long double q)
{
    // omega0^2 = m g l_cm / I, the single pendulum's small-swing frequency squared.
    const long double omega0Squared = params.Mass * Gravity * params.CMPos / params.Inertia;
    const long double band = 4 * (params.Prestression / params.Spacing) * params.ArmLength * params.ArmLength /
                             params.Inertia;
    const long double s = std::sin(q / 2);
    return std::sqrt(omega0Squared + band * s * s);
}

long double ModeFrequency(const ChainParams& params, const ModeEnds& ends, std::int32_t m)
{
    return SmallWaveFrequency(params, ModeWavenumber(ends, params.Count, m));
}

} // namespace soliton
