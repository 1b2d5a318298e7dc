/*
 * Reads the pointer's angle around a pivot and unwraps it against the angle before.
 */
#include "play/pointer.h"

#include "model/exactmath.h"
#include "model/step.h"

#include <cmath>

namespace soliton {

std::optional<long double> ScreenAngle(long double pivotX, long double pivotY, long double x, long double y)
{
    const long double right = x - pivotX;
    const long double down = y - pivotY;
    if (right == 0 && down == 0)
        return std::nullopt;
    return ExactAtan2(right, down);
}

long double UnwrapAngle(long double previous, long double screenAngle)
{
    // For example, with previous 6.0 and screen -0.2, 6.2 / 2 pi rounds to 1, giving about 6.083.
    const long double turns = std::round((previous - screenAngle) / TwoPi);
    return screenAngle + turns * TwoPi;
}

} // namespace soliton
