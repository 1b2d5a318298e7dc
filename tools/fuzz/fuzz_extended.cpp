// Fuzzes the floating-point conversion of the window's fields under both
// decimal separators. It must never crash, must accept exactly the decimal
// forms whose value fits, and must agree bit for bit with strtold in the C
// locale on every text it accepts.

#include "text/numbertext.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

using namespace soliton;

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The text in C-locale form when it has the shape of a decimal number, worked
// out independently of the conversion; empty otherwise.
std::string CForm(std::string_view text, char separator)
{
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
    };
    skipBlanks();
    std::string out;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        out += text[pos++];
    int digits = 0;
    int separators = 0;
    for (; pos < text.size(); ++pos) {
        if (IsDigit(text[pos])) {
            ++digits;
            out += text[pos];
        } else if (text[pos] == separator && separators == 0) {
            ++separators;
            out += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return {};
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        out += text[pos++];
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            out += text[pos++];
        const std::size_t start = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            out += text[pos++];
        if (pos == start)
            return {};
    }
    skipBlanks();
    return pos == text.size() ? out : std::string{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char separator = data[0] % 2 == 0 ? '.' : ',';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string form = CForm(text, separator);
    const long double reference = form.empty() ? 0 : strtold_l(form.c_str(), nullptr, c);
    const bool valid = !form.empty() && !std::isinf(reference);
    try {
        const long double value = TextToExtended(text, separator);
        if (!valid || std::memcmp(&value, &reference, 10) != 0)
            std::abort();
    } catch (const ConversionError&) {
        if (valid)
            std::abort();
    }
    return 0;
}
