#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace soliton {

// A text typed into the window that is not a number of the kind asked for.
class ConversionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The text between single quotes, as the error messages quote what was typed:
// control characters escaped (\t, \n, \r, \xNN, so that a NUL cannot end
// the message), and of a long text only its first 200 bytes, followed by
// " (its first 200 of N bytes)".
std::string Quoted(std::string_view text);

// The window's integer conversion of a whole text into a 32-bit signed integer.
//
// Accepts leading blanks (spaces, tabs), an optional + or -, then either
// decimal digits or one of the hexadecimal prefixes $, x, X, 0x, 0X followed by
// hexadecimal digits. Nothing may follow the digits, not even a blank.
// Hexadecimal digits give a magnitude just as decimal ones do, so the signed
// value must lie in the 32-bit range: $7FFFFFFF and -$80000000 are accepted,
// $FFFFFFFF is refused rather than read as the bit pattern of -1.
//
// Throws ConversionError "'<text>' is not a valid integer value".
std::int32_t TextToInt32(std::string_view text);

// The window's floating-point conversion of a whole text into long double.
//
// Accepts leading and trailing blanks, an optional sign, decimal digits with
// at most one decimalSeparator among them (at least one digit in all), and an
// optional exponent: E or e, an optional sign and at least one digit. The
// result is the correctly rounded long double, whatever the process locale.
// Values too small for long double become denormals or zero; values too large
// for it are refused.
//
// Throws ConversionError "'<text>' is not a valid floating point value", and
// std::invalid_argument when decimalSeparator is a character the number itself
// may contain (a digit, sign, exponent letter or blank).
long double TextToExtended(std::string_view text, char decimalSeparator);

// A quantity as the window shows it: rounded to the nearest ten-thousandth
// (ties to even), then written with at most 15 significant digits (halves
// rounded away from zero), without exponent, grouping, '+' or trailing zeros;
// zero is "0", never "-0".
//
// Throws FloatingPointError (fpfault.h) "Invalid floating point operation" for
// a non-finite quantity or one whose count of ten-thousandths does not fit in
// 64 bits.
std::string FormatReadout(long double quantity, char decimalSeparator);

} // namespace soliton
