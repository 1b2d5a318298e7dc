// Built with -mavx512f (see CMakeLists.txt): called only on processors that
// have it.

#include <sleef.h>

#include <cstddef>
#include <cstring>

namespace soliton {

void SleefSinesAvx512(const double* x, double* out, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm512_storeu_pd(out + i, Sleef_sind8_u10(_mm512_loadu_pd(x + i)));
    if (i < n) {
        double tail[8] = {};
        std::memcpy(tail, x + i, (n - i) * sizeof(double));
        _mm512_storeu_pd(tail, Sleef_sind8_u10(_mm512_loadu_pd(tail)));
        std::memcpy(out + i, tail, (n - i) * sizeof(double));
    }
}

} // namespace soliton
