/*
 * Turns an animation speed into a whole number of integration steps per timer tick, refusing
 * inputs that give none or too many.
 */
#include "play/speed.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace soliton {

namespace {

std::string Number(long double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6Lg", value);
    return text;
}

bool PositiveFinite(long double value)
{
    return std::isfinite(value) && value > 0;
}

} // namespace

std::int32_t StepsPerTick(long double speed, long double interval, long double dt)
{
    // NaN and infinities fail isfinite, so only positive finite values pass.
    if (!PositiveFinite(speed) || !PositiveFinite(interval) || !PositiveFinite(dt))
        throw std::invalid_argument("Steps per tick need a positive speed, interval and time step, not " +
                                    Number(speed) + " x, " + Number(interval) + " s and " + Number(dt) + " s");
    // For example, 0.3 × 0.1 s / 0.0001 s = 300 steps.
    const long double steps = std::round(speed * interval / dt);
    // The test is made on the long double before the cast, since casting a value beyond int32 is
    // undefined.
    if (!(steps <= std::numeric_limits<std::int32_t>::max()))
        throw std::invalid_argument("At " + Number(speed) + " x a tick of " + Number(interval) +
                                    " s would hold too many time steps of " + Number(dt) + " s");
    // A speed so slow that it rounds to 0 steps still runs one.
    return steps < 1 ? 1 : static_cast<std::int32_t>(steps);
}

} // namespace soliton
