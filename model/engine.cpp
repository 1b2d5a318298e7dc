/*
 * Names each precision and parses it back, makes the engine that computes in it, checks that
 * copied rows match the pendulum count, and gives the bytes per pendulum each precision needs. The
 * switches return for every listed enumerator. Any other value, such as an integer cast to
 * Precision, falls through to the throw after the switch.
 */
#include "model/engine.h"

#include "model/chain.h"
#include "model/doubleengine.h"
#include "model/extendedengine.h"

#include <stdexcept>
#include <string>

const char* PrecisionName(Precision precision)
{
    switch (precision) {
    case Precision::Extended:
        return "extended";
    case Precision::Double:
        return "double";
    }
    throw std::invalid_argument("There is no precision number " + std::to_string(static_cast<int>(precision)));
}

Precision ParsePrecision(std::string_view name)
{
    if (name == "extended")
        return Precision::Extended;
    if (name == "double")
        return Precision::Double;
    // Only the exact lower-case names match, so "Double" or " double" is rejected here.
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
    throw std::invalid_argument("There is no precision number " + std::to_string(static_cast<int>(precision)));
}

void CheckRowLength(std::size_t angles, std::size_t velocities, std::int32_t count)
{
    const auto n = static_cast<std::size_t>(count);
    // Both sizes must equal the count exactly. A longer buffer is refused as well as a shorter
    // one.
    if (angles != n || velocities != n)
        throw std::length_error("A row of " + std::to_string(count) + " pendulums cannot be copied to or from " +
                                std::to_string(angles) + " angles and " + std::to_string(velocities) +
                                " angular velocities");
}

std::uint64_t BytesPerPendulum(Precision precision)
{
    // Every precision other than Double is sized as the extended chain.
    return precision == Precision::Double ? DoubleRowBytesPerPendulum : ChainBytesPerPendulum;
}
