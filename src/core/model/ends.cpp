/*
 * Converts ends to and from their names, checks that ends suit a row, and counts the kinks on a
 * ring. ParseEnds finds a name by naming each entry of EveryEnds with EndsName, so parsing and
 * naming always agree. RingWinding reduces each neighbour difference by whole turns and rounds the
 * sum to whole turns.
 */
#include "model/ends.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace soliton {

namespace {

const char* FirstName(FirstEnd end)
{
    // A Driven end, and any value outside the enum, falls through to "driven".
    switch (end) {
    case FirstEnd::Free:
        return "free";
    case FirstEnd::Fixed:
        return "fixed";
    case FirstEnd::Driven:
        break;
    }
    return "driven";
}

const char* LastName(LastEnd end)
{
    // Any end other than Fixed is named "free".
    return end == LastEnd::Fixed ? "fixed" : "free";
}

template <class Real>
int Winding(const Real* angles, std::int32_t n)
{
    const Real twoPi = 2 * std::numbers::pi_v<Real>;
    Real sum = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const Real difference = angles[i] - angles[i + 1 < n ? i + 1 : 0];
        // The index after n - 1 wraps to 0, so the closing band counts too. E.g. angles 0, -pi/2,
        // -pi, -3pi/2 give three differences of pi/2 and a closing -3pi/2, which is reduced by one
        // turn to pi/2; the sum 2 pi gives winding 1.
        sum += difference - twoPi * std::nearbyint(difference / twoPi);
    }
    return static_cast<int>(std::lround(static_cast<double>(sum / twoPi)));
}

} // namespace

std::string EndsName(const Ends& ends)
{
    if (ends.Ring)
        return "ring";
    return std::string(FirstName(ends.First)) + "-" + LastName(ends.Last);
}

Ends ParseEnds(std::string_view name)
{
    for (const Ends& ends : EveryEnds)
        if (name == EndsName(ends))
            return ends;
    throw std::invalid_argument("Unknown ends '" + std::string(name) +
                                "': use FIRST-LAST, FIRST one of driven, free and fixed and LAST one of free and "
                                "fixed (driven-free, free-fixed, ...), or ring");
}

void CheckEnds(const Ends& ends, const ChainParams& params)
{
    if (ends.Ring && params.Count < 3)
        throw std::invalid_argument("A ring needs at least 3 pendulums, not " + std::to_string(params.Count) +
                                    ": with 2 its closing band would join the pair the row's band joins");
}

int RingWinding(const long double* angles, std::int32_t n)
{
    return Winding(angles, n);
}

int RingWinding(const double* angles, std::int32_t n)
{
    return Winding(angles, n);
}

} // namespace soliton
