/*
 * Checks TextToExtended, which turns a decimal text into a long double using a decimal separator
 * the caller gives. Each accepted text must give its expected value bit for bit, and each refused
 * text must raise ConversionError quoting the text. A separator that a number could itself contain
 * must raise std::invalid_argument instead. Cases are written with '.', and WithSeparator swaps in
 * ',' so that both conventions run from one table. Delicate roundings are checked against
 * std::strtold, which relies on the process staying in the C locale.
 */
#include "tests/core/text/conversionmessage.h"
#include "text/numbertext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// The 80-bit value itself, so that -0 differs from 0 and a last-bit error shows.
bool SameBits(long double a, long double b)
{
    // Compares only the first 10 bytes, the sign, exponent and 64-bit significand of the 80-bit
    // format; the rest of sizeof(long double) is padding that may hold anything. Comparing bytes
    // tells -0 from 0, which == would call equal.
    return std::memcmp(&a, &b, 10) == 0;
}

std::string WithSeparator(std::string text, char decimalSeparator)
{
    // Every '.' is replaced, so a case text may use '.' only as its separator: "-2.5e3" becomes
    // "-2,5e3" under ','.
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

// Each table below runs once per separator.
const char Separators[] = {'.', ','};

// Texts are written with '.'; every case also runs with ',' in its place.
struct ExtendedCase {
    const char* text;
    long double value;
};

// Blanks and tabs may stand on either side, and a sign, a bare ".5" or "5." and zero-padded
// exponents are all accepted. The long text is the midpoint between 1 and 1 + LDBL_EPSILON: taken
// exactly it goes to 1, the even neighbour, and any further digit sends it up. Texts just above
// LDBL_MAX still round down to it. 1.9e-4951 is above half of LDBL_TRUE_MIN and rounds up to it,
// while 1.8e-4951 is below half and gives 0. Underflow gives 0, not an error.
const ExtendedCase Accepted[] = {
    {"0", 0},
    {"-0", -0.0L},
    {"22", 22},
    {"0.34", 0.34L},
    {" -2.5e3 ", -2500},
    {"\t+.5", 0.5L},
    {"5.", 5},
    {"  7  \t", 7},
    {"1E-2", 0.01L},
    {"1e+2", 100},
    {"0034.50", 34.5L},
    {"1.5E0010", 1.5e10L},
    {"9007199254740993", 9007199254740993.0L},
    {"1.0000000000000000000542101086242752217003726400434970855712890625", 1},
    {"1.0000000000000000000542101086242752217003726400434970855712890625000000001", 1 + LDBL_EPSILON},
    {"1.18973149535723176502e+4932", LDBL_MAX},
    {"1.18973149535723176505e+4932", LDBL_MAX},
    {"1.9e-4951", LDBL_TRUE_MIN},
    {"1.8e-4951", 0},
    {"1e-99999", 0},
    {"0e99999999999999999999", 0},
};

// Refused are empty or blank texts, a sign or separator with no digit, an exponent without digits,
// blanks inside the number, a second separator, trailing letters, the inf, nan and hex forms that
// strtold would take, and magnitudes that round beyond LDBL_MAX.
const char* const Refused[] = {
    "",
    "   ",
    ".",
    "-",
    "+.",
    ".e5",
    "e5",
    "1e",
    "1e+",
    "1e+-2",
    "++1",
    "- 1",
    "1 000",
    "1 .5",
    "1.5 e3",
    "1e5 5",
    "1.2.3",
    "1.5e3.",
    "1.5x",
    "inf",
    "-inf",
    "infinity",
    "nan",
    "0x1p3",
    "1e5000",
    "-1e5000",
    "1.18973149535723176506e+4932",
    "1e99999999999999999999999",
};

TEST(TextToExtended, AcceptsDecimalFormsWithEitherSeparator)
{
    for (char separator : Separators)
        for (const ExtendedCase& c : Accepted) {
            const std::string text = WithSeparator(c.text, separator);
            // The text is quoted in the failure output so that leading or trailing blanks show.
            EXPECT_TRUE(SameBits(TextToExtended(text, separator), c.value)) << '\'' << text << '\'';
        }
}

TEST(TextToExtended, RefusesOtherTextsNamingThem)
{
    for (char separator : Separators)
        for (const char* written : Refused) {
            const std::string text = WithSeparator(written, separator);
            // The message quotes the text as it was given, after the separator was swapped in.
            EXPECT_EQ(ConversionMessage([&] { TextToExtended(text, separator); }),
                      "'" + text + "' is not a valid floating point value");
        }
}

// A ',' under '.' and a '.' under ',' are both refused, so no grouping form such as "1,000.5" is
// read as a thousands separator.
TEST(TextToExtended, RefusesTheSeparatorOfTheOtherConvention)
{
    const struct {
        const char* text;
        char separator;
    } cases[] = {{"1,5", '.'}, {"1.5", ','}, {"1,000.5", '.'}, {"1.000,5", ','}, {",5", '.'}, {"5.", ','}};
    for (const auto& c : cases)
        EXPECT_EQ(ConversionMessage([&] { TextToExtended(c.text, c.separator); }),
                  "'" + std::string(c.text) + "' is not a valid floating point value");
}

TEST(TextToExtended, RefusesSeparatorsThatANumberItselfContains)
{
    // Each of these characters can be part of a number or of the blanks around it. The call must
    // fail with std::invalid_argument even for the valid text "1": the separator is at fault, not
    // the text.
    for (char separator : {'5', '+', '-', 'e', 'E', ' ', '\t'}) {
        try {
            TextToExtended("1", separator);
            ADD_FAILURE() << "accepted '" << separator << "'";
        } catch (const ConversionError&) {
            ADD_FAILURE() << "a bad separator is not a bad text";
        } catch (const std::invalid_argument& error) {
            // A tab is quoted escaped, as every control character is.
            const std::string shown = separator == '\t' ? "\\t" : std::string(1, separator);
            EXPECT_EQ(std::string(error.what()), "'" + shown + "' cannot be a decimal separator");
        }
    }
}

// Texts whose rounding to 64 significant bits is delicate; the C library,
// which this process leaves in the C locale, is the reference.
std::vector<std::string> DelicateTexts()
{
    // Among these texts are ones a hair either side of the 1 + 2^-64 midpoint, more digits than 64
    // bits hold, the subnormal range, and texts thousands of digits long that their exponent
    // brings back to an ordinary magnitude.
    return {
        "0.1",
        "-0.1",
        "0.004875",
        "6.28",
        "3.14159265358979323846264338327950288419716939937510582097494459230781640628620899",
        "1.0000000000000000000542101086242752217003726400434970855712890624999999999",
        "1.00000000000000000005421010862427522170037264004349708557128906250000000000001",
        "123456789012345678901234567890e-30",
        "18446744073709551615",
        "1e-4950",
        "3.6451995318824746025e-4951",
        "2.2250738585072014e-308",
        "1" + std::string(5000, '0') + "e-5000",
        "0." + std::string(4999, '0') + "27182818284590452353602874713526624977572470937e5000",
        std::string(3000, '9') + "." + std::string(3000, '9'),
        "1e-99999",
    };
}

TEST(TextToExtended, RoundsBitForBitAsTheCLibrary)
{
    for (char separator : Separators)
        for (const std::string& written : DelicateTexts()) {
            // strtold reads '.' in the C locale, so the reference is always taken from the '.'
            // form of the text.
            const long double expected = std::strtold(written.c_str(), nullptr);
            const std::string text = WithSeparator(written, separator);
            // substr keeps the failure output short for the texts that run to thousands of
            // characters.
            EXPECT_TRUE(SameBits(TextToExtended(text, separator), expected)) << text.substr(0, 80);
        }
}

} // namespace
