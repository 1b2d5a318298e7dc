// Fuzzes the reading of state files. Any bytes must give either a
// StateFileError or a whole state that every engine check passes, and that
// written out again reads back the same. Any other exception or a crash is
// a failure.

#include "state/statefile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace soliton;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SavedState state;
    try {
        state = ParseStateFile(bytes);
    } catch (const StateFileError&) {
        return 0;
    }
    CheckEngineState(state.Engine, state.Engine.Precision);
    if (!(ParseStateFile(FormatStateFile(state)) == state))
        std::abort();
    return 0;
}
