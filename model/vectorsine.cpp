#include "vectorsine.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "vectorsine.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace soliton_sine {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The widest range Highway's sine is accurate over.
constexpr double VectorRange = 39000;

// The sines of one vector of arguments. Lanes beyond the vector routine's
// range get the C library's sine; the vector routine sees 0 there, so that
// it raises no spurious flag on them.
template <class D, class V>
HWY_INLINE V SinesOfVector(D d, V x, hn::Mask<D>& infinite)
{
    const auto outside = hn::Not(hn::Le(hn::Abs(x), hn::Set(d, VectorRange)));
    infinite = hn::Or(infinite, hn::IsInf(x));
    V sines = hn::Sin(d, hn::IfThenZeroElse(outside, x));
    if (!hn::AllFalse(d, outside)) {
        HWY_ALIGN double lanes[HWY_MAX_BYTES / sizeof(double)];
        HWY_ALIGN double results[HWY_MAX_BYTES / sizeof(double)];
        hn::Store(x, d, lanes);
        hn::Store(sines, d, results);
        for (size_t k = 0; k < hn::Lanes(d); ++k)
            if (!(std::fabs(lanes[k]) <= VectorRange) && !std::isnan(lanes[k]))
                results[k] = std::sin(lanes[k]);
        sines = hn::Load(d, results);
    }
    return sines;
}

void Sines(const double* HWY_RESTRICT x, double* HWY_RESTRICT out, size_t n)
{
    const hn::ScalableTag<double> d;
    const size_t lanes = hn::Lanes(d);
    auto infinite = hn::FirstN(d, 0);
    size_t i = 0;
    for (; i + lanes <= n; i += lanes)
        hn::StoreU(SinesOfVector(d, hn::LoadU(d, x + i), infinite), d, out + i);
    if (i < n) {
        HWY_ALIGN double tail[HWY_MAX_BYTES / sizeof(double)] = {};
        std::memcpy(tail, x + i, (n - i) * sizeof(double));
        hn::Store(SinesOfVector(d, hn::Load(d, tail), infinite), d, tail);
        std::memcpy(out + i, tail, (n - i) * sizeof(double));
    }
    if (!hn::AllFalse(d, infinite))
        std::feraiseexcept(FE_INVALID);
}

} // namespace HWY_NAMESPACE
} // namespace soliton_sine
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace soliton_sine {
HWY_EXPORT(Sines);
} // namespace soliton_sine

void VectorSines(const double* x, double* out, std::size_t n)
{
    HWY_DYNAMIC_DISPATCH(soliton_sine::Sines)(x, out, n);
}

const char* VectorSineTarget()
{
    // The dispatcher takes the best target compiled and supported, the one
    // of lowest bit.
    const std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    return hwy::TargetName(targets & -targets);
}
#endif
