#include "front.h"

#include "chain.h"
#include "fpfault.h"

#include <cmath>

std::int32_t FrontIndex = 0;

namespace {

constexpr long double CrestMargin = 0.01L;     // m
constexpr long double LiftThreshold = 0.0005L; // m

// Tips of neighbours whose angles differ by d differ in height by at most
// ArmLength |d|, since |cos a - cos b| <= |a - b|. Below the bound used here no
// crest test can pass: it leaves a tenth of the 0.01 m margin, while the
// rounding of the cosines and products is a few units in the last place of
// ArmLength. A non-finite d never passes, so such angles still reach the
// cosine and raise their fault.
bool CannotRiseAbove(long double armLength, long double d)
{
    const long double bound = 0.009L - std::fabs(armLength) * 0x1p-50L;
    return std::fabs(armLength * d) < bound;
}

// ArmLength * cos Phi[j], formed at most once per scan. The scan walks down
// the row and needs j = i+1, i and i-1, so two slots suffice; the one of the
// higher index is given up first.
class ArmCosines {
public:
    long double operator()(std::int32_t j)
    {
        for (const Slot& s : slots)
            if (s.index == j)
                return s.value;
        Slot& victim = slots[0].index > slots[1].index ? slots[0] : slots[1];
        victim = {j, Sol.ArmLength * std::cos(Sol.Phi[j])};
        return victim.value;
    }

private:
    struct Slot {
        std::int32_t index = -1;
        long double value = 0;
    };
    Slot slots[2];
};

// Full-turn mode: the crest of highest index, or -1. The tip height
// cos Phi[i] * -ArmLength is the negated ArmLength * cos Phi[i], bit for bit.
std::int32_t HighestCrest()
{
    const std::vector<long double>& phi = Sol.Phi;
    const long double l = Sol.ArmLength;
    ArmCosines armCos;
    for (std::int32_t i = Sol.N - 2; i >= 1; --i) {
        if (CannotRiseAbove(l, phi[i] - phi[i + 1]))
            continue;
        const long double height = -armCos(i);
        if (!(height > CrestMargin - armCos(i + 1)))
            continue;
        if (height > CrestMargin - armCos(i - 1))
            return i;
    }
    return -1;
}

// Max-angle mode: the lifted pendulum of highest index, or -1.
std::int32_t HighestLifted()
{
    for (std::int32_t i = Sol.N - 1; i >= 0; --i)
        if (LiftThreshold < std::fabs(1 - std::cos(Sol.Phi[i])) * Sol.ArmLength)
            return i;
    return -1;
}

} // namespace

std::int32_t FindFront()
{
    ClearFloatingPointFaults();
    const std::int32_t found = Sol.UseMaxAngle ? HighestLifted() : HighestCrest();
    CheckFloatingPointFaults();
    if (found >= 0)
        FrontIndex = found;
    return FrontIndex;
}
