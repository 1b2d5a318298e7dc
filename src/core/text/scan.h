#pragma once

#include <cstddef>
#include <string_view>

namespace soliton {

// Character classes shared by the number conversions. The window's number
// forms are plain ASCII and do not depend on the process locale.

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

constexpr bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsSign(char c)
{
    return c == '+' || c == '-';
}

// The position of the first character at or after pos that is not a blank.
constexpr std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

} // namespace soliton
