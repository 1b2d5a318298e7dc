// Fuzzes the reading of setup files. Any bytes must give either a SetupError
// or a whole setup: every text converts as Reset converts it, and the setup
// written out again reads back the same. Any other exception or a crash is a
// failure.

#include "text/parameters.h"
#include "setup/setup.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace soliton;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Setup setup;
    try {
        setup = ParseSetup(text);
    } catch (const SetupError&) {
        return 0;
    }
    ReadChainParams(setup.Texts, setup.UseMaxAngle, '.');
    const Setup again = ParseSetup(FormatSetup(setup));
    if (again.Texts != setup.Texts || again.UseMaxAngle != setup.UseMaxAngle)
        std::abort();
    return 0;
}
