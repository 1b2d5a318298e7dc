/*
 * Forms the moving kink or antikink of the continuum theory from the chain's wave speed and width,
 * checks where and how fast one may be placed, and adds it to an engine's row. InsertKink reads
 * the whole row, adds KinkAt at each pendulum's position, and writes the row back in one call.
 */
#include "play/kinkinsert.h"

#include "model/exactmath.h"
#include "model/step.h"
#include "analysis/theory.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace soliton {

namespace {

// Six significant digits, for the error messages.
std::string Number(long double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.6Lg", value);
    return text;
}

const char* Name(Twist kind)
{
    return kind == Twist::Kink ? "kink" : "antikink";
}

} // namespace

KinkValue KinkAt(const KinkPlacement& placement, long double x, long double c0, long double d)
{
    const long double v = placement.Speed;
    // The Lorentz factor is finite only for a speed below c0 in size, which CheckKinkPlacement
    // demands before InsertKink calls this.
    const long double gamma = 1 / std::sqrt(1 - (v / c0) * (v / c0));
    const long double u = gamma * (x - placement.Position) / d;
    // 4 atan(exp(-|u|)) and 1 / cosh u = 2 exp(-|u|) / (1 + exp(-2|u|)) stay
    // finite for any u; the far side of the kink is 2 pi less that.
    const long double e = ExactExp(-std::fabs(u));
    const long double nearSide = 4 * ExactAtan(e);
    const bool falling = placement.Kind == Twist::Kink;
    KinkValue value;
    // nearSide lies in (0, pi], since e is in (0, 1]. For a kink, points past the centre take it
    // and points before take 2 pi less it, so the angle falls from near 2 pi to near 0 down the
    // row. At u = 0 both give pi.
    value.Angle = (u > 0) == falling ? nearSide : TwoPi - nearSide;
    const long double sech = 2 * e / (1 + e * e);
    // This is the time derivative of the profile moving at v. At the centre sech is 1, so a kink
    // at v adds 2 gamma v / d there, and a kink at rest adds nothing.
    value.AngularVelocity = (falling ? 2 : -2) * gamma * v / d * sech;
    return value;
}

void CheckKinkPlacement(const ChainParams& params, const KinkPlacement& placement, const Ends& ends)
{
    const ChainFigures figures = CharacteristicFigures(params);
    if (ends.Ring) {
        const long double round = params.Count * params.Spacing;
        // The negated test also refuses a NaN position, since every comparison with NaN is false.
        if (!(placement.Position >= 0 && placement.Position < round))
            throw std::invalid_argument(std::string("The ") + Name(placement.Kind) + "'s position " +
                                        Number(placement.Position) +
                                        " m is not on the ring, which runs from 0 up to " + Number(round) +
                                        " m, where it closes on the first pendulum");
    } else {
        const long double length = (params.Count - 1) * params.Spacing;
        if (!(placement.Position >= 0 && placement.Position <= length))
            throw std::invalid_argument(std::string("The ") + Name(placement.Kind) + "'s position " +
                                        Number(placement.Position) + " m is not on the row, which runs from 0 to " +
                                        Number(length) + " m");
    }
    if (!(std::fabs(placement.Speed) < figures.WaveSpeed))
        throw std::invalid_argument(std::string("The ") + Name(placement.Kind) + "'s speed " +
                                    Number(placement.Speed) + " m/s must be below the wave speed c0 = " +
                                    Number(figures.WaveSpeed) + " m/s in size");
}

void InsertKink(Engine& engine, const KinkPlacement& placement)
{
    const std::int32_t n = engine.Count();
    if (n < 2)
        throw std::logic_error(std::string("There is no row to insert a ") + Name(placement.Kind) +
                               " into: build one first");
    const ChainParams& params = engine.Params();
    const Ends& ends = engine.CurrentEnds();
    CheckKinkPlacement(params, placement, ends);
    // On a ring the row closes after N spacings, the gap from the last pendulum back to the first
    // included.
    const long double round = n * params.Spacing;
    const ChainFigures figures = CharacteristicFigures(params);
    const long double c0 = figures.WaveSpeed;
    const long double d = figures.KinkWidth;

    // The whole row is formed first and put at once, so a value the engine
    // refuses changes nothing.
    const std::size_t count = static_cast<std::size_t>(n);
    std::vector<long double> angle(count);
    std::vector<long double> velocity(count);
    // The current angles and velocities are read so that the kink is added on top of what the row
    // already holds.
    engine.ReadRow(angle, velocity);
    for (std::int32_t i = 0; i < n; ++i) {
        long double x = i * params.Spacing;
        if (ends.Ring)
            x = placement.Position + std::remainder(x - placement.Position, round);
        const KinkValue kink = KinkAt(placement, x, c0, d);
        // Because the kink's angle spans 2 pi across it, adding it raises the row's total twist by
        // one turn of the kink's sign.
        angle[i] = angle[i] + kink.Angle;
        velocity[i] = velocity[i] + kink.AngularVelocity;
    }
    engine.WriteRow(angle, velocity);
}

} // namespace soliton
