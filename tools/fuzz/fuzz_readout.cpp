// Fuzzes the readout format with arbitrary extended values, NaNs, infinities
// and denormals included. It must never crash, must refuse exactly what cannot
// be rounded to a 64-bit count of ten-thousandths, and must write the plain
// decimal form of that count, with 15 significant digits at most.

#include "model/fpfault.h"
#include "text/numbertext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace soliton;

namespace {

// The count of ten-thousandths written as the readout must show it when it
// needs no more than 15 significant digits: digits, separator, no trailing
// zeros, "0" for zero.
std::string PlainDecimal(long long k, char separator)
{
    const bool negative = k < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(k) : k;
    std::string integer = std::to_string(magnitude / 10000);
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string out = (negative ? "-" : "") + integer;
    if (!fraction.empty())
        out += separator + fraction;
    return out == "-0" ? "0" : out;
}

int SignificantDigits(const std::string& s)
{
    int count = 0;
    bool leading = true;
    for (char c : s) {
        if (c < '0' || c > '9')
            continue;
        if (c != '0')
            leading = false;
        if (!leading)
            ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 11)
        return 0;
    long double q = 0;
    std::memcpy(&q, data, 10);
    const char separator = data[10] % 2 == 0 ? '.' : ',';

    const long double scaled = q * 10000;
    // llrint takes [-2^63, 2^63 - 0.5): 2^63 - 0.5 is a tie that goes to the even 2^63.
    const bool representable = std::isfinite(scaled) && scaled >= -0x1p63L && scaled < 0x1p63L - 0.5L;
    try {
        const std::string text = FormatReadout(q, separator);
        if (!representable)
            std::abort();
        const long long k = std::llrint(scaled);
        if (text == "-0" || text.empty() || text.find(separator == '.' ? ',' : '.') != std::string::npos)
            std::abort();
        if (SignificantDigits(text) > 15)
            std::abort();
        if (std::llabs(k) < 1000000000000000LL && text != PlainDecimal(k, separator))
            std::abort();
    } catch (const FloatingPointError&) {
        if (representable)
            std::abort();
    }
    return 0;
}
