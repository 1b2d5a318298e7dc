#include "text/numbertext.h"

#include "text/scan.h"

#include <string>

namespace soliton {

namespace {

// The value of c as a digit in base 10 or 16, or -1 when it is not one.
int DigitValue(char c, unsigned base)
{
    if (IsDecimalDigit(c))
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the hexadecimal prefix at the start of text, 0 if there is none.
std::size_t HexPrefixLength(std::string_view text)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    return 0;
}

} // namespace

std::string Quoted(std::string_view text)
{
    // A stretch a reader takes in at a glance, ended on a whole UTF-8 character.
    constexpr std::size_t Shown = 200;
    std::size_t end = text.size();
    if (end > Shown) {
        end = Shown;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    }
    std::string quoted = "'";
    for (const char c : text.substr(0, end)) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x20 && code != 0x7F) {
            quoted += c;
            continue;
        }
        const char* named = c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        if (named) {
            quoted += named;
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            quoted.append("\\x").append(1, Hex[code >> 4]).append(1, Hex[code & 0xF]);
        }
    }
    quoted += '\'';
    if (end < text.size())
        quoted.append(" (its first ").append(std::to_string(end)).append(" of ").append(std::to_string(text.size())).append(" bytes)");
    return quoted;
}

std::int32_t TextToInt32(std::string_view text)
{
    const auto invalid = [text] {
        return ConversionError(Quoted(text) + " is not a valid integer value");
    };

    std::size_t pos = SkipBlanks(text, 0);
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && IsSign(text[pos]))
        ++pos;
    const std::size_t prefix = HexPrefixLength(text.substr(pos));
    const unsigned base = prefix == 0 ? 10 : 16;
    pos += prefix;
    if (pos == text.size())
        throw invalid();

    // The magnitude is checked digit by digit, so any number of leading zeros
    // is fine and no digit string can wrap around.
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    std::uint32_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos], base);
        if (digit < 0 || magnitude > (limit - static_cast<std::uint32_t>(digit)) / base)
            throw invalid();
        magnitude = magnitude * base + static_cast<std::uint32_t>(digit);
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : magnitude;
    return static_cast<std::int32_t>(value);
}

} // namespace soliton
