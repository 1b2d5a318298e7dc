/*
 * Computes double sines over an array with SLEEF. The AVX-512 routine or the 128-bit loop is
 * chosen from the processor's features, which are probed once per process.
 */
#include "bench/sleef_sines.h"

#include <sleef.h>

#include <cstring>

namespace soliton {

// Defined in sleef_sines_avx512.cpp, built for AVX-512 and called only where
// the processor has it.
void SleefSinesAvx512(const double* x, double* out, std::size_t n);

namespace {

bool HasAvx512()
{
    // A function-local static, so the feature probe runs once even with several threads.
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}

void SleefSinesSse(const double* x, double* out, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(out + i, Sleef_sind2_u10(_mm_loadu_pd(x + i)));
    // An odd count leaves one element. It is padded with 0 in a two-lane buffer so the load never
    // reads past x, and only lane 0 is kept. With n = 5, the loop covers 0 to 3 and this covers 4.
    if (i < n) {
        double tail[2] = {x[i], 0};
        _mm_storeu_pd(tail, Sleef_sind2_u10(_mm_loadu_pd(tail)));
        out[i] = tail[0];
    }
}

} // namespace

void SleefSines(const double* x, double* out, std::size_t n)
{
    if (HasAvx512())
        SleefSinesAvx512(x, out, n);
    else
        SleefSinesSse(x, out, n);
}

const char* SleefSineWidth()
{
    return HasAvx512() ? "avx512" : "sse";
}

} // namespace soliton
