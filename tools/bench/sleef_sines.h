#pragma once

#include <cstddef>

namespace soliton {

// SLEEF's vectorised sine (1.0-ULP), as the double engine could use it in
// place of Highway's, for the comparison of the two libraries: with AVX-512
// where the processor has it (its dispatcher there chooses between the FMA
// and non-FMA forms), else SLEEF's 128-bit dispatcher (SSE2, SSE4.1 or
// AVX2 at 128 bits). The tail is computed as a whole vector.
void SleefSines(const double* x, double* out, std::size_t n);

// "avx512" or "sse": which of the two SleefSines uses here.
const char* SleefSineWidth();

} // namespace soliton
