#include "model/engine.h"

#include "model/chain.h"
#include "model/doubleengine.h"
#include "model/extendedengine.h"

#include <stdexcept>
#include <string>

const char* PrecisionName(Precision precision)
{
    return precision == Precision::Double ? "double" : "extended";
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
    if (precision == Precision::Double)
        return std::make_unique<DoubleEngine>();
    return std::make_unique<ExtendedEngine>();
}

std::uint64_t BytesPerPendulum(Precision precision)
{
    return precision == Precision::Double ? DoubleRowBytesPerPendulum : ChainBytesPerPendulum;
}
