/*
 * Checks FormatReadout, which writes a quantity as a whole count of ten-thousandths in a general
 * format of at most 15 significant digits, using the given separator. The count is rounded with
 * ties to even, and past 15 digits the 15th is rounded half up. Any quantity whose count does not
 * fit a signed 64-bit integer, NaN and infinities included, is refused with FloatingPointError.
 * Away from ties at the 15th digit, the output must match snprintf's %.15Lg of count / 10000.
 */
#include "model/fpfault.h"
#include "text/numbertext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

using namespace soliton;

namespace {

// The time after 300 steps of 0.0001 s: a hair below 0.03.
const long double ThreeHundredSteps = [] {
    // Built by repeated addition rather than written as a literal, so it carries the drift of a
    // stepped clock, and rounding to ten-thousandths must remove that drift.
    long double time = 0;
    for (int i = 0; i < 300; ++i)
        time += 0.0001L;
    return time;
}();

// Expected texts are written with '.'; every case also runs with ','.
struct ReadoutCase {
    long double quantity;
    const char* text;
};

// For example, -1.23456 is -12345.6 ten-thousandths, which rounds to -12346 and is written
// "-1.2346". 0.5 × 0.004875 is 24.375 ten-thousandths, which gives "0.0024". Magnitudes under half
// a ten-thousandth, -0 and LDBL_TRUE_MIN among them, print "0" with no sign. Large values stay in
// plain digits: 1e11 is "100000000000", not an exponent form.
const ReadoutCase Cases[] = {
    {0, "0"},
    {-0.0L, "0"},
    {LDBL_TRUE_MIN, "0"},
    {2, "2"},
    {100, "100"},
    {0.5L, "0.5"},
    {ThreeHundredSteps, "0.03"},
    {0.0001L, "0.0001"},
    {-0.0001L, "-0.0001"},
    {0.00004L, "0"},
    {-0.00004L, "0"},
    {-1.23456L, "-1.2346"},
    {0.5L * 0.004875L, "0.0024"},
    {1234.5L, "1234.5"},
    {1e10L, "10000000000"},
    {99999999999.9999L, "99999999999.9999"},
    {1e11L, "100000000000"},
    // Ten-thousandths halfway between two counts go to the even one.
    {0.00005L, "0"},
    {0.00015L, "0.0002"},
    {0.00025L, "0.0002"},
    {0.00035L, "0.0004"},
    {0.99995L, "1"},
    {1.00005L, "1"},
    // Beyond 15 significant digits the 15th is rounded half up, including
    // exact halves, whichever side of them the binary quotient lies.
    {123456789012.3456L, "123456789012.346"},
    {123456789012.3454L, "123456789012.345"},
    {123456789012.3455L, "123456789012.346"},
    {999999999999.9995L, "1000000000000"},
    {1234567890123.125L, "1234567890123.13"},
    {-1234567890123.125L, "-1234567890123.13"},
    {12345678901234.5L, "12345678901234.5"},
    {123456789012345.5L, "123456789012346"},
    {922337203685477.0L, "922337203685477"},
    {922337203685477.5806884765625L, "922337203685478"}, // 2^63 - 1 ten-thousandths
    {-922337203685477.5808L, "-922337203685478"},        // -2^63 ten-thousandths
};

std::string WithSeparator(std::string text, char decimalSeparator)
{
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

TEST(FormatReadout, WritesTenThousandthsInGeneralFormat)
{
    for (char separator : {'.', ','})
        for (const ReadoutCase& c : Cases)
            EXPECT_EQ(FormatReadout(c.quantity, separator), WithSeparator(c.text, separator))
                << static_cast<double>(c.quantity);
}

TEST(FormatReadout, RefusesQuantitiesWhoseTenThousandthsDoNotFitIn64Bits)
{
    // Exactly 2^63 - 0.5 ten-thousandths. This tie goes to the even 2^63, one past INT64_MAX, so
    // the quantity is refused although its product is below 2^63.
    const long double tiesUpTo2Pow63 = 922337203685477.58074951171875L;
    ASSERT_EQ(tiesUpTo2Pow63 * 10000, 9223372036854775807.5L);
    const long double refused[] = {
        std::numeric_limits<long double>::quiet_NaN(),
        std::numeric_limits<long double>::infinity(),
        -std::numeric_limits<long double>::infinity(),
        LDBL_MAX,
        -LDBL_MAX,
        1e16L,
        922337203685478.0L,
        -922337203685478.0L,
        tiesUpTo2Pow63,
    };
    for (long double quantity : refused) {
        try {
            FormatReadout(quantity, '.');
            ADD_FAILURE() << "accepted " << static_cast<double>(quantity);
        } catch (const FloatingPointError& error) {
            EXPECT_STREQ(error.what(), "Invalid floating point operation");
        }
    }
}

// Away from exact halves at the 15th digit, the readout is the C library's
// general format of count / 10000 with 15 significant digits.
TEST(FormatReadout, AgreesWithTheCLibraryAwayFromHalves)
{
    // A fixed-seed linear congruential step gives the same 20000 counts on every run. i % 18
    // cycles the digit count from 1 to 18, and odd i are negated.
    std::uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const int digits = 1 + i % 18;
        std::uint64_t bound = 1;
        for (int d = 0; d < digits; ++d)
            bound *= 10;
        // Shifting out the low 4 bits drops the bits that repeat soonest in a power-of-two-modulus
        // generator.
        const auto count = static_cast<std::int64_t>((state >> 4) % bound) * (i % 2 == 0 ? 1 : -1);
        const std::string countDigits = std::to_string(count < 0 ? -count : count);
        // Skips counts whose 16th digit is a 5 followed only by zeros. These are exact halves at
        // the 15th significant digit, where FormatReadout rounds up but %.15Lg rounds the inexact
        // binary quotient whichever way it happens to lie.
        if (countDigits.size() > 15 && countDigits.find_first_not_of('0', 16) == std::string::npos
            && countDigits[15] == '5')
            continue;

        const long double quantity = static_cast<long double>(count) / 10000;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15Lg", quantity);
        ASSERT_EQ(FormatReadout(quantity, '.'), expected) << count;
    }
}

} // namespace
