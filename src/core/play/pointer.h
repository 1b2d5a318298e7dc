#pragma once

#include <optional>

namespace soliton {

// The angle of the pointer at (x, y) around a pendulum's point on the axis at
// (pivotX, pivotY), in screen coordinates (y growing downwards), as the hand
// reads it: 0 straight down, growing in the direction the drive turns, which
// on the screen is counter-clockwise (down, right, up, left), in (-pi, pi].
// Empty when the pointer is on the pivot itself, where it gives no angle.
std::optional<long double> ScreenAngle(long double pivotX, long double pivotY, long double x, long double y);

// The angle equal to screenAngle up to whole turns that lies nearest to
// previous: successive screen angles taken this way add up the turns the
// pointer made, so circling twice gives 4 pi. A pointer that moves less than
// half a turn between two readings is followed exactly.
long double UnwrapAngle(long double previous, long double screenAngle);

} // namespace soliton
