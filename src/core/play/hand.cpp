/*
 * Keeps one pendulum of an Engine on a path the pointer sets: Grab and Point turn screen angles
 * into an unwrapped pointer angle. BeginSteps fixes a steady rate from the pendulum's angle to the
 * pointer's over a count of steps, and AfterStep puts it at the matching fraction after each one.
 * BeginSteps must precede those AfterStep calls.
 */
#include "play/hand.h"

#include "play/pointer.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace soliton {

namespace {

void CheckFinite(long double screenAngle)
{
    if (!std::isfinite(screenAngle))
        throw std::invalid_argument("The pointer's angle must be a finite number of radians, not " +
                                    std::to_string(static_cast<double>(screenAngle)));
}

} // namespace

void Hand::Grab(const Engine& engine, std::int32_t index, long double screenAngle)
{
    if (index < 0 || index >= engine.Count())
        throw std::out_of_range("There is no pendulum " + std::to_string(index) + " to grab in a row of " +
                                std::to_string(engine.Count()));
    CheckFinite(screenAngle);
    // Unwrapping against the pendulum's own angle starts the pointer within half a turn of it, so
    // a pendulum already wound several turns is not dragged back through them.
    pointer = UnwrapAngle(engine.Angle(index), screenAngle);
    held = index;
    steps = 0;
}

void Hand::Point(long double screenAngle)
{
    CheckFinite(screenAngle);
    if (held)
        pointer = UnwrapAngle(pointer, screenAngle);
}

void Hand::Release()
{
    held.reset();
    pointer = 0;
    steps = 0;
}

void Hand::PlaceAtRest(Engine& engine) const
{
    if (held)
        engine.SetPendulum(*held, pointer, 0);
}

void Hand::BeginSteps(Engine& engine, std::int32_t count)
{
    if (!held || count < 1)
        return;
    const long double angle = engine.Angle(*held);
    // For example, a pendulum at 0 with the pointer at 0.3 rad, over 300 steps of 0.0001 s, turns
    // at 0.3 / 0.03 = 10 rad/s.
    const long double newRate = (pointer - angle) / (count * engine.Params().Dt);
    engine.SetPendulum(*held, angle, newRate);
    from = angle;
    rate = newRate;
    steps = count;
}

void Hand::AfterStep(Engine& engine, std::int32_t k) const
{
    if (!held || steps < 1)
        return;
    // The last step puts the pointer's angle exactly, so rounding in the fraction leaves no offset
    // once the steps end.
    const long double angle = k == steps ? pointer : from + (pointer - from) * k / steps;
    engine.SetPendulum(*held, angle, rate);
}

} // namespace soliton
