#include "text/numbertext.h"

#include "model/fpfault.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace soliton {

namespace {

constexpr int MaxSignificantDigits = 15;
constexpr int FractionDigits = 4; // the readout counts ten-thousandths

// Writes units / 10^FractionDigits in general format with at most
// MaxSignificantDigits significant digits.
//
// The digits come from the integer count, not from its quotient by 10000 as a
// long double, which is within half an ulp (2^-64 relative) of the decimal
// units / 10000. Counts of up to 15 digits are written exactly, as the
// quotient would be: its 15-digit rounding lands back on units / 10000. Longer
// counts (quotients of 1e11 and more) round at a digit worth at least 1e-4, so
// the rounding boundaries, like units / 10000 itself, are multiples of 5e-5,
// while half an ulp of a quotient below 2^63 / 10000 is under 3.1e-5: the
// quotient rounds to the same digits unless units / 10000 is exactly on a
// boundary (counts ending in 5, 50, 500 or 5000 beyond the 15th digit). There
// the quotient's binary error would pick the side; rounding the decimal half
// away from zero gives the same side for every such count.
std::string WriteUnits(std::int64_t units, char decimalSeparator)
{
    if (units == 0)
        return "0";
    const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units)
                                              : static_cast<std::uint64_t>(units);
    std::string digits = std::to_string(magnitude);
    int fractionDigits = FractionDigits;

    const int excess = static_cast<int>(digits.size()) - MaxSignificantDigits;
    if (excess > 0) {
        const bool roundUp = digits[MaxSignificantDigits] >= '5';
        digits = std::to_string(std::stoull(digits.substr(0, MaxSignificantDigits)) + (roundUp ? 1 : 0));
        fractionDigits -= excess;
    }

    if (static_cast<int>(digits.size()) <= fractionDigits)
        digits.insert(0, static_cast<std::size_t>(fractionDigits) - digits.size() + 1, '0');
    const std::size_t integerLength = digits.size() - static_cast<std::size_t>(fractionDigits);
    std::string fraction = digits.substr(integerLength);
    fraction.erase(fraction.find_last_not_of('0') + 1);

    std::string text = units < 0 ? "-" : "";
    text += digits.substr(0, integerLength);
    if (!fraction.empty())
        text += decimalSeparator + fraction;
    return text;
}

} // namespace

std::string FormatReadout(long double quantity, char decimalSeparator)
{
    const long double units = quantity * 10000;
    // Every long double in [-2^63, 2^63 - 0.5) rounds to a 64-bit integer; from
    // 2^63 - 0.5 up, ties to even and larger values reach 2^63. NaN fails both
    // comparisons.
    constexpr long double lowest = -9223372036854775808.0L;
    constexpr long double beyondHighest = 9223372036854775807.5L;
    if (!(units >= lowest && units < beyondHighest))
        throw FloatingPointError("Invalid floating point operation");
    return WriteUnits(std::llrintl(units), decimalSeparator);
}

} // namespace soliton
