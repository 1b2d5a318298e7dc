/*
 * Checks TextToInt32 and Quoted. TextToInt32 takes leading blanks and an optional sign, then
 * either decimal digits or hexadecimal digits after a $, 0x, 0X, x or X prefix. The value must fit
 * int32_t, and anything else raises ConversionError with a message built from Quoted(text). Quoted
 * is how such messages show the text they refuse.
 */
#include "tests/core/text/conversionmessage.h"
#include "text/numbertext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace soliton;

namespace {

struct IntegerCase {
    const char* text;
    std::int32_t value;
};

// Leading zeros never overflow: 22 digits still give INT32_MAX. A sign goes before a hex prefix,
// so "-$80000000" reaches INT32_MIN. The minimum is written -2147483647 - 1 because the literal
// 2147483648 does not fit int.
const IntegerCase Accepted[] = {
    {"0", 0},
    {"22", 22},
    {"-0", 0},
    {"   22", 22},
    {"\t -7", -7},
    {"+15", 15},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"0000000000000000000002147483647", 2147483647},
    {"$7FFFFFFF", 2147483647},
    {"-$80000000", -2147483647 - 1},
    {"0x10", 16},
    {"0X1f", 31},
    {"x1F", 31},
    {"X0", 0},
    {"-$10", -16},
    {"+0xaBc", 0xabc},
    {" $000000000000010", 16},
};

// Refused are trailing blanks (leading ones are accepted), a prefix with no digits, a sign after
// the prefix, a zero before it, binary, exponent and decimal forms, and any value outside int32_t.
// Hex gets no wraparound either: "$FFFFFFFF" is not read as -1.
const char* const Refused[] = {
    "",
    "   ",
    "+",
    "-",
    "$",
    "0x",
    "x",
    "-0x",
    "2147483648",
    "-2147483649",
    "99999999999999999999",
    "$80000000",
    "$FFFFFFFF",
    "-$80000001",
    "0x100000000",
    "12 ",
    "12\t",
    "12.",
    "12,0",
    "1 2",
    "- 1",
    "--1",
    "+-1",
    "1e3",
    "12a",
    "0x1G",
    "$-10",
    "00x10",
    "0$10",
    "0b101",
};

TEST(TextToInt32, AcceptsDecimalAndHexadecimalForms)
{
    for (const IntegerCase& c : Accepted)
        EXPECT_EQ(TextToInt32(c.text), c.value) << '\'' << c.text << '\'';
}

TEST(TextToInt32, RefusesOtherTextsNamingThem)
{
    // For these short texts, Quoted gives the text between single quotes, with its control
    // characters escaped.
    for (const char* text : Refused)
        EXPECT_EQ(ConversionMessage([text] { TextToInt32(text); }), Quoted(text) + " is not a valid integer value");
}

// What a message quotes: control characters shown escaped, so that a NUL
// cannot end the message, and of a long text a readable stretch that ends on
// a whole character.
TEST(Quoted, ShowsAReadableStretch)
{
    // 199 ASCII letters, then two 2-byte UTF-8 characters. A cut at 200 bytes would split the
    // first of them, so the stretch stops at 199.
    const std::string accents = std::string(199, 'a') + "\xc3\xa9\xc3\xa9";
    // NUL and other control characters appear as backslash escapes, UTF-8 passes unchanged, and a
    // text over 200 bytes keeps at most its first 200 and states how many of its total bytes are
    // shown.
    const struct {
        std::string Text;
        std::string Quoted;
    } cases[] = {
        {"0,047", "'0,047'"},
        {"", "''"},
        {std::string("1\0" "2", 3), "'1\\x002'"},
        {"a\tb\nc\rd\x7f", "'a\\tb\\nc\\rd\\x7f'"},
        {"\xc3\xa9t\xc3\xa9", "'\xc3\xa9t\xc3\xa9'"},
        {std::string(60000, '9'), "'" + std::string(200, '9') + "' (its first 200 of 60000 bytes)"},
        {accents, "'" + std::string(199, 'a') + "' (its first 199 of 203 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quoted(c.Text), c.Quoted);
}

} // namespace
