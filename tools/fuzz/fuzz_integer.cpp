// Fuzzes the integer conversion of the window's fields. It must never crash,
// must accept exactly the integer forms, and must give the value strtoll gives
// for the digits it accepts.

#include "text/numbertext.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace soliton;

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What the conversion should give, worked out independently: the value, or
// false when the text is not an integer of the 32-bit range.
bool Expected(std::string_view text, std::int32_t& value)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    std::string digits;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        digits += text[pos++];
    const std::string_view rest = text.substr(pos);
    int base = 10;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        pos += 2;
    } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        base = 16;
        pos += 1;
    }
    const std::size_t start = pos;
    while (pos < text.size() && (base == 16 ? IsHexDigit(text[pos]) : text[pos] >= '0' && text[pos] <= '9'))
        digits += text[pos++];
    if (pos == start || pos != text.size())
        return false;
    errno = 0;
    const long long parsed = std::strtoll(digits.c_str(), nullptr, base);
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::int32_t expected = 0;
    const bool valid = Expected(text, expected);
    try {
        const std::int32_t value = TextToInt32(text);
        if (!valid || value != expected)
            std::abort();
    } catch (const ConversionError&) {
        if (valid)
            std::abort();
    }
    return 0;
}
