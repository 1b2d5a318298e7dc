#include "text/numbertext.h"

#include "text/scan.h"

#include <cmath>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace soliton {

namespace {

// The C locale as an object of its own: conversions through it neither read
// nor change the process locale, which the window sets to the user's.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (locale == locale_t{})
        throw std::runtime_error("The C locale cannot be created for number conversion");
    return locale;
}

} // namespace

long double TextToExtended(std::string_view text, char decimalSeparator)
{
    if (IsDecimalDigit(decimalSeparator) || IsSign(decimalSeparator) || IsBlank(decimalSeparator)
        || decimalSeparator == 'e' || decimalSeparator == 'E')
        throw std::invalid_argument(Quoted(std::string_view(&decimalSeparator, 1)) + " cannot be a decimal separator");

    const auto invalid = [text] {
        return ConversionError(Quoted(text) + " is not a valid floating point value");
    };

    // The form is checked here and copied with '.' as separator, because the
    // library conversion alone would also take "inf", "nan", hexadecimal
    // floats and the locale's own separator.
    std::string number;
    number.reserve(text.size());
    std::size_t pos = SkipBlanks(text, 0);
    if (pos < text.size() && IsSign(text[pos]))
        number += text[pos++];

    std::size_t digits = 0;
    bool separatorSeen = false;
    for (; pos < text.size(); ++pos) {
        if (IsDecimalDigit(text[pos])) {
            number += text[pos];
            ++digits;
        } else if (text[pos] == decimalSeparator && !separatorSeen) {
            number += '.';
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        throw invalid();

    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        number += text[pos++];
        if (pos < text.size() && IsSign(text[pos]))
            number += text[pos++];
        const std::size_t exponentStart = pos;
        while (pos < text.size() && IsDecimalDigit(text[pos]))
            number += text[pos++];
        if (pos == exponentStart)
            throw invalid();
    }
    if (SkipBlanks(text, pos) != text.size())
        throw invalid();

    // strtold rounds correctly to long double from any number of digits; going
    // through double would lose the last 11 bits of the significand.
    const long double value = strtold_l(number.c_str(), nullptr, CLocale());
    if (std::isinf(value))
        throw invalid();
    return value;
}

} // namespace soliton
