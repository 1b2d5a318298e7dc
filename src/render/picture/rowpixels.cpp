#include "picture/rowpixels.h"

#include "model/engine.h"
#include "model/fpfault.h"

#include <cmath>

namespace soliton {

namespace {

// R(product) + offset. llrintl rounds in the current mode, to nearest with
// ties to even, and raises the invalid-operation flag for a value that is not
// finite or does not fit in 64 bits; the check reports that flag and any
// fault the product itself raised. The caller clears the flags before forming
// the product.
std::int32_t Coordinate(long double product, std::int32_t offset)
{
    const long long rounded = std::llrintl(product);
    CheckFloatingPointFaults();
    return WrappingAdd(static_cast<std::int32_t>(static_cast<std::uint32_t>(rounded)), offset);
}

} // namespace

std::int32_t PendulumX(const ChainParams& params, std::int32_t i)
{
    ClearFloatingPointFaults();
    return Coordinate((static_cast<long double>(i) * params.Spacing) * params.Scale, 20);
}

std::int32_t TipY(const Engine& chain, std::int32_t i, std::int32_t h)
{
    return TipYAt(chain.Params(), chain.Angle(i), h);
}

std::int32_t TipYAt(const ChainParams& params, long double phi, std::int32_t h)
{
    ClearFloatingPointFaults();
    return Coordinate((std::cos(phi) * params.ArmLength) * params.Scale, h);
}

std::int32_t WrappingAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace soliton
