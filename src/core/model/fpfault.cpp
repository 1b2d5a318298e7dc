/*
 * Reads and clears the flags for division by zero, overflow and invalid operations, throwing a
 * FloatingPointError for any raised.
 */
#include "model/fpfault.h"

#include <cfenv>

namespace soliton {

void ClearFloatingPointFaults()
{
    std::feclearexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
}

void CheckFloatingPointFaults()
{
    const int raised = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    if (raised == 0)
        return;
    // Cleared before throwing, so a check after a caught error sees only later work.
    ClearFloatingPointFaults();
    if (raised & FE_DIVBYZERO)
        throw FloatingPointError("Floating point division by zero");
    if (raised & FE_OVERFLOW)
        throw FloatingPointError("Floating point overflow");
    throw FloatingPointError("Invalid floating point operation");
}

} // namespace soliton
