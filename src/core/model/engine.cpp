/*
 * Names and parses precisions, builds the engine of a precision, and checks the state handed to an
 * engine's RestoreState. CheckEngineState works from the state's shape (precision, count, row
 * lengths, front) through its parameters, scheme and ends to each value, and throws
 * std::invalid_argument for the first check that fails. CheckRowLength is shared with the engines'
 * whole-row calls.
 */
#include "model/engine.h"

#include "model/chain.h"
#include "model/doubleengine.h"
#include "model/extendedengine.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace soliton {

const char* PrecisionName(Precision precision)
{
    switch (precision) {
    case Precision::Extended:
        return "extended";
    case Precision::Double:
        return "double";
    }
    // Reached only for a value outside the enum, which is reported by its number.
    throw std::invalid_argument("There is no precision number " + std::to_string(static_cast<int>(precision)));
}

Precision ParsePrecision(std::string_view name)
{
    if (name == "extended")
        return Precision::Extended;
    if (name == "double")
        return Precision::Double;
    throw std::invalid_argument("Unknown precision '" + std::string(name) + "': use extended or double");
}

std::unique_ptr<Engine> MakeEngine(Precision precision)
{
    switch (precision) {
    case Precision::Extended:
        return std::make_unique<ExtendedEngine>();
    case Precision::Double:
        return std::make_unique<DoubleEngine>();
    }
    // As in PrecisionName, a value outside the enum gets no engine.
    throw std::invalid_argument("There is no precision number " + std::to_string(static_cast<int>(precision)));
}

void CheckRowLength(std::size_t angles, std::size_t velocities, std::int32_t count)
{
    const auto n = static_cast<std::size_t>(count);
    // Both spans must hold exactly count values; a longer span is refused as well as a shorter
    // one.
    if (angles != n || velocities != n)
        throw std::length_error("A row of " + std::to_string(count) + " pendulums cannot be copied to or from " +
                                std::to_string(angles) + " angles and " + std::to_string(velocities) +
                                " angular velocities");
}

std::uint64_t BytesPerPendulum(Precision precision)
{
    // Every precision but Double takes the chain's per-pendulum size.
    return precision == Precision::Double ? DoubleRowBytesPerPendulum : ChainBytesPerPendulum;
}

namespace {

// Throws unless value is finite and, in the double engine, a double exactly.
void CheckStateValue(long double value, Precision precision, const char* what)
{
    if (!std::isfinite(value))
        throw std::invalid_argument(std::string("The state's ") + what + " is not a finite number");
    // Round-tripping through double finds values a double cannot hold: 0.1L, for one, comes back
    // as a different long double and is refused, while 0.5L comes back unchanged.
    if (precision == Precision::Double && static_cast<long double>(static_cast<double>(value)) != value)
        throw std::invalid_argument(std::string("The state's ") + what +
                                    " is not a double, which the double engine holds exactly");
}

} // namespace

void CheckEngineState(const EngineState& state, Precision precision)
{
    if (state.Precision != precision)
        throw std::invalid_argument(std::string("A state of the ") + PrecisionName(state.Precision) +
                                    " engine cannot be put in the " + PrecisionName(precision) + " engine");
    const std::int32_t n = state.Params.Count;
    // Checked before the lengths, so a count under 2 is reported as such rather than as a length
    // mismatch.
    if (n < 2)
        throw std::invalid_argument("A state of " + std::to_string(n) + " pendulums is no row: at least 2 are needed");
    try {
        CheckRowLength(state.Angles.size(), state.Velocities.size(), n);
    } catch (const std::length_error& e) {
        // The length check's std::length_error is rethrown, with the same message, as
        // std::invalid_argument, the one kind of exception this check throws.
        throw std::invalid_argument(e.what());
    }
    if (state.Front < 0 || state.Front >= n)
        throw std::invalid_argument("The state's front, pendulum " + std::to_string(state.Front) +
                                    ", is outside its row of " + std::to_string(n));
    CheckSteppableParams(state.Params);
    CheckScheme(state.Method, state.Params);
    CheckEnds(state.Ends, state.Params);
    // Values are checked only once the row's shape, parameters, scheme and ends have passed.
    for (const long double angle : state.Angles)
        CheckStateValue(angle, precision, "angle");
    for (const long double velocity : state.Velocities)
        CheckStateValue(velocity, precision, "angular velocity");
    CheckStateValue(state.Time, precision, "time");
    CheckStateValue(state.DriveStartAngle, precision, "drive's start angle");
    CheckStateValue(state.DriveStartTime, precision, "drive's start time");
    CheckStateValue(state.DriveRate, precision, "drive's rate");
    for (const long double velocity : state.CarriedStageVelocities)
        CheckStateValue(velocity, precision, "carried stage velocity");
}

} // namespace soliton
