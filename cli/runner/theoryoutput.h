#pragma once

#include "model/chain.h"

#include <cstdio>

namespace soliton {

// What --theory prints: the header "figure,value,unit", then one line per
// characteristic figure of params (theory.h), the continuum's, then one per
// figure of the row's own static kink (discretekink.h), each value with 17
// significant digits, enough to read back the same double; and each warning
// that applies on a line of its own to warnings. Where the row has no such
// kink (too coarse, or too wide to compute) its lines read nan and a warning
// says why. Throws std::invalid_argument for parameters that give no
// figures, before anything is written.
void WriteFigures(const ChainParams& params, std::FILE* out, std::FILE* warnings);

} // namespace soliton
