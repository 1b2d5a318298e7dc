#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace soliton {

// How fast the animation runs against simulated time.
struct AnimationSpeed {
    std::string_view Name; // as the menu and the status bar show it
    long double Factor;    // simulated seconds per second of the clock
};

// The speeds offered, slowest first. 0.3 x, the default, is the 300 steps per
// tick the window has always run at the default time step.
inline constexpr std::array<AnimationSpeed, 5> AnimationSpeeds = {{
    {"0.1 \u00d7", 0.1L},
    {"0.3 \u00d7", 0.3L},
    {"1 \u00d7", 1.0L},
    {"3 \u00d7", 3.0L},
    {"10 \u00d7", 10.0L},
}};

// The index in AnimationSpeeds of the default speed, 0.3 x.
inline constexpr std::size_t DefaultSpeedIndex = 1;

// The timer's interval between two ticks, s.
inline constexpr long double TickInterval = 0.1L;

// The time step the speeds are reckoned from: the dt field's starting value,
// s. At it the default speed gives a tick of 300 steps.
inline constexpr long double ReferenceDt = 0.0001L;

// Steps per tick at speed: as many time steps dt (s) as speed times the
// interval (s) holds, rounded to the nearest whole step and at least one, so
// that 1 x runs in real time (1 000 steps at the default dt of 0.1 ms) and
// 0.3 x gives the classic 300. Throws std::invalid_argument naming the values
// for a dt or interval that is not a positive finite number, or a speed whose
// steps per tick would not fit in an int32.
std::int32_t StepsPerTick(long double speed, long double interval, long double dt);

} // namespace soliton
