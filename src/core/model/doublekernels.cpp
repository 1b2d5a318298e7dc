#include "model/doublekernels.h"

#include "model/exactmath.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "model/doublekernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace soliton::kernels {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The widest range the vector sine is accurate over.
constexpr double VectorRange = 39000;

// Room for the widest vector of doubles on any target, 512 bits.
constexpr std::size_t MaxLanes = 64 / sizeof(double);
static_assert(HWY_MAX_BYTES <= 64);

// The sine of one vector of arguments |x| <= VectorRange, from separate
// products and sums only: the target offers no fused multiply-add to one
// build and does to another, so a sine built on it would differ between
// processors. The reduction by the nearest multiple q of pi subtracts q
// times a four-part pi whose three leading parts have at most 25 significant
// bits: for q below 2^14 (|x| <= 39000) their products are exact, and the
// first difference is exact too, as its operands lie within a factor of two.
// The polynomial is the odd minimax one of Highway's sine, by Estrin's
// scheme; the result is within 3.5 ULP of the true sine (2.8 at most over
// 2 000 000 arguments checked against MPFR).
template <class D, class V>
HWY_INLINE V SeparateSin(D d, V x)
{
    const hn::Rebind<std::int32_t, D> di32;
    const hn::Rebind<std::int64_t, D> di64;
    const V absX = hn::Abs(x);
    const V signX = hn::Xor(absX, x);
    const auto q = hn::DemoteTo(di32, hn::Add(hn::Mul(absX, hn::Set(d, 0.31830988618379067153)), hn::Set(d, 0.5)));
    const V qf = hn::PromoteTo(d, q);
    V r = hn::Add(absX, hn::Mul(qf, hn::Set(d, -3.1415926218032836914)));
    r = hn::Add(r, hn::Mul(qf, hn::Set(d, -3.1786509424591713469e-8)));
    r = hn::Add(r, hn::Mul(qf, hn::Set(d, -1.2246467864107188502e-16)));
    r = hn::Add(r, hn::Mul(qf, hn::Set(d, -1.2736634327021899816e-24)));
    // An odd quadrant turns the sign.
    const V quadrantSign = hn::BitCast(d, hn::ShiftLeft<63>(hn::PromoteTo(di64, hn::And(q, hn::Set(di32, 1)))));
    r = hn::Xor(r, hn::Xor(quadrantSign, signX));

    const V y = hn::Mul(r, r);
    const V y2 = hn::Mul(y, y);
    const V y4 = hn::Mul(y2, y2);
    const V y8 = hn::Mul(y4, y4);
    const auto pair = [&](double low, double high) {
        return hn::Add(hn::Set(d, low), hn::Mul(hn::Set(d, high), y));
    };
    const V p01 = pair(-0.166666666666666657414808, +0.00833333333333332974823815);
    const V p23 = pair(-0.000198412698412696162806809, +2.75573192239198747630416e-6);
    const V p45 = pair(-2.50521083763502045810755e-8, +1.60590430605664501629054e-10);
    const V p67 = pair(-7.64712219118158833288484e-13, +2.81009972710863200091251e-15);
    const V p03 = hn::Add(p01, hn::Mul(p23, y2));
    const V p47 = hn::Add(p45, hn::Mul(p67, y2));
    const V p07 = hn::Add(p03, hn::Mul(p47, y4));
    const V p = hn::Add(p07, hn::Mul(hn::Set(d, -7.97255955009037868891952e-18), y8));
    // A zero keeps its sign, which the sum with a product of +0 would lose.
    return hn::IfThenElse(hn::Eq(r, hn::Zero(d)), r, hn::Add(hn::Mul(p, hn::Mul(y, r)), r));
}

// The sines of one vector of arguments. Lanes beyond the vector routine's
// range get the long double sine rounded to double (PortableSin); the vector routine sees 0 there, so that
// it raises no spurious flag on them. infinite collects the infinite lanes,
// which all lie beyond that range.
template <class D, class V>
HWY_INLINE V SinesOf(D d, V x, hn::Mask<D>& infinite)
{
    const auto outside = hn::Not(hn::Le(hn::Abs(x), hn::Set(d, VectorRange)));
    if (HWY_LIKELY(hn::AllFalse(d, outside)))
        return SeparateSin(d, x);
    infinite = hn::Or(infinite, hn::IsInf(x));
    V sines = SeparateSin(d, hn::IfThenZeroElse(outside, x));
    HWY_ALIGN double lanes[MaxLanes];
    HWY_ALIGN double results[MaxLanes];
    hn::Store(x, d, lanes);
    hn::Store(sines, d, results);
    for (std::size_t k = 0; k < hn::Lanes(d); ++k)
        if (!(std::fabs(lanes[k]) <= VectorRange) && !std::isnan(lanes[k]))
            results[k] = PortableSin(lanes[k]);
    return hn::Load(d, results);
}

// Marks a loop body for inlining: a sine left behind a call per vector
// forms its constants again at every call.
#define INLINE_LOOP_BODY __attribute__((always_inline))

// Runs body(k, count) for the vectors of n elements: count is the number of
// lanes for whole vectors, and less for the tail, which body copies into
// zero-padded buffers so that it is computed as a whole vector too.
template <class D, class Body>
HWY_INLINE void OverVectors(D d, std::size_t n, Body body)
{
    const std::size_t lanes = hn::Lanes(d);
    std::size_t k = 0;
    for (; k + lanes <= n; k += lanes)
        body(k, lanes);
    if (k < n)
        body(k, n - k);
}

void Sines(const double* x, double* out, std::size_t n)
{
    const hn::ScalableTag<double> d;
    auto infinite = hn::FirstN(d, 0);
    OverVectors(d, n, [&](std::size_t k, std::size_t count) INLINE_LOOP_BODY {
        if (count == hn::Lanes(d)) {
            hn::StoreU(SinesOf(d, hn::LoadU(d, x + k), infinite), d, out + k);
            return;
        }
        HWY_ALIGN double tail[MaxLanes] = {};
        std::memcpy(tail, x + k, count * sizeof(double));
        hn::Store(SinesOf(d, hn::Load(d, tail), infinite), d, tail);
        std::memcpy(out + k, tail, count * sizeof(double));
    });
    if (!hn::AllFalse(d, infinite))
        std::feraiseexcept(FE_INVALID);
}

void Bands(const double* HWY_RESTRICT p, double* HWY_RESTRICT bands, std::size_t n)
{
    const hn::ScalableTag<double> d;
    auto infinite = hn::FirstN(d, 0);
    OverVectors(d, n, [&](std::size_t k, std::size_t count) INLINE_LOOP_BODY {
        if (count == hn::Lanes(d)) {
            const auto diff = hn::Sub(hn::LoadU(d, p + k), hn::LoadU(d, p + k + 1));
            hn::StoreU(SinesOf(d, diff, infinite), d, bands + k);
            return;
        }
        HWY_ALIGN double here[MaxLanes] = {};
        HWY_ALIGN double next[MaxLanes] = {};
        std::memcpy(here, p + k, count * sizeof(double));
        std::memcpy(next, p + k + 1, count * sizeof(double));
        const auto diff = hn::Sub(hn::Load(d, here), hn::Load(d, next));
        hn::Store(SinesOf(d, diff, infinite), d, here);
        std::memcpy(bands + k, here, count * sizeof(double));
    });
    if (!hn::AllFalse(d, infinite))
        std::feraiseexcept(FE_INVALID);
}

// Load factors up to this bound give a finite load for any band sine in
// [-2, 2].
constexpr double LoadFactorLimit = std::numeric_limits<double>::max() / 4;

// Whether the friction term of the accelerations is a zero that raises
// nothing: no friction, and load factors small enough that no band's load
// overflows.
bool Frictionless(const AccelFactors& f)
{
    return f.frictionNegative == 0 && f.frictionPositive == 0 && std::fabs(f.bandLoadFactor) <= LoadFactorLimit &&
           std::fabs(f.weight) <= LoadFactorLimit;
}

// The acceleration of one vector of pendulums, as InteriorAccelerations says.
template <class D, class V>
HWY_INLINE V AccelerationsOf(D d, const AccelFactors& f, bool frictionless, V p, V behind, V ahead, V v,
                             hn::Mask<D>& infinite)
{
    const V b = hn::Sub(ahead, behind);
    const V g = hn::Mul(SinesOf(d, p, infinite), hn::Set(d, f.gravityFactor));
    const V c = hn::Mul(b, hn::Set(d, f.bandTorqueFactor));
    const V a = hn::Mul(hn::Sub(g, c), hn::Set(d, f.reciprocalInertia));
    // Without friction the term below is a zero, which leaves every
    // acceleration but a zero one as it is.
    if (frictionless && hn::AllFalse(d, hn::Eq(a, hn::Zero(d))))
        return a;
    const auto resting = hn::Eq(v, hn::Zero(d));
    // Resting lanes take a factor of 0, so that their product raises nothing
    // the scalar formulas, which skip it, would not.
    const V friction = hn::IfThenZeroElse(
        resting, hn::IfThenElse(hn::Gt(v, hn::Zero(d)), hn::Set(d, f.frictionPositive), hn::Set(d, f.frictionNegative)));
    const V load = hn::Add(hn::Mul(b, hn::Set(d, f.bandLoadFactor)), hn::Set(d, f.weight));
    return hn::IfThenElse(resting, a, hn::Sub(a, hn::Mul(load, friction)));
}

void Accelerations(const AccelFactors& f, const double* HWY_RESTRICT p, const double* HWY_RESTRICT bands,
                   const double* HWY_RESTRICT v, double* HWY_RESTRICT a, std::size_t n)
{
    const hn::ScalableTag<double> d;
    const bool frictionless = Frictionless(f);
    auto infinite = hn::FirstN(d, 0);
    OverVectors(d, n, [&](std::size_t k, std::size_t count) INLINE_LOOP_BODY {
        if (count == hn::Lanes(d)) {
            hn::StoreU(AccelerationsOf(d, f, frictionless, hn::LoadU(d, p + k), hn::LoadU(d, bands + k),
                                       hn::LoadU(d, bands + k + 1), hn::LoadU(d, v + k), infinite),
                       d, a + k);
            return;
        }
        HWY_ALIGN double angle[MaxLanes] = {};
        HWY_ALIGN double behind[MaxLanes] = {};
        HWY_ALIGN double ahead[MaxLanes] = {};
        HWY_ALIGN double velocity[MaxLanes] = {};
        std::memcpy(angle, p + k, count * sizeof(double));
        std::memcpy(behind, bands + k, count * sizeof(double));
        std::memcpy(ahead, bands + k + 1, count * sizeof(double));
        std::memcpy(velocity, v + k, count * sizeof(double));
        hn::Store(AccelerationsOf(d, f, frictionless, hn::Load(d, angle), hn::Load(d, behind), hn::Load(d, ahead),
                                  hn::Load(d, velocity), infinite),
                  d, angle);
        std::memcpy(a + k, angle, count * sizeof(double));
    });
    if (!hn::AllFalse(d, infinite))
        std::feraiseexcept(FE_INVALID);
}

// The arithmetic-only loops take their tail one element at a time: scalar
// sums, products and quotients round as vector lanes do, so the results are
// the same bits.
void Stages(const StageFactors& f, const double* HWY_RESTRICT a, const double* HWY_RESTRICT phi,
            const double* HWY_RESTRICT omega, double* HWY_RESTRICT pos, double* HWY_RESTRICT vel, std::size_t n)
{
    const hn::ScalableTag<double> d;
    const auto h = hn::Set(d, f.h);
    const auto omegaScale = hn::Set(d, f.omegaScale);
    const auto angleScale = hn::Set(d, f.accelAngleScale);
    const auto velocityScale = hn::Set(d, f.accelVelocityScale);
    const std::size_t lanes = hn::Lanes(d);
    std::size_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        const auto o = hn::LoadU(d, omega + i);
        const auto ah = hn::Mul(hn::LoadU(d, a + i), h);
        const auto p = hn::Add(hn::Add(hn::LoadU(d, phi + i), hn::Mul(hn::Mul(o, h), omegaScale)),
                               hn::Mul(hn::Mul(ah, h), angleScale));
        hn::StoreU(p, d, pos + i);
        hn::StoreU(hn::Add(o, hn::Mul(ah, velocityScale)), d, vel + i);
    }
    for (; i < n; ++i) {
        const double ah = a[i] * f.h;
        pos[i] = (phi[i] + (omega[i] * f.h) * f.omegaScale) + (ah * f.h) * f.accelAngleScale;
        vel[i] = omega[i] + ah * f.accelVelocityScale;
    }
}

void End(double step, const StepEndRows& r, std::size_t begin, std::size_t n)
{
    const hn::ScalableTag<double> d;
    const auto h = hn::Set(d, step);
    const auto two = hn::Set(d, 2.0);
    const auto six = hn::Set(d, 6.0);
    const std::size_t lanes = hn::Lanes(d);
    const std::size_t end = begin + n;
    std::size_t i = begin;
    for (; i + lanes <= end; i += lanes) {
        const auto a1 = hn::LoadU(d, r.a1 + i);
        const auto a2 = hn::LoadU(d, r.a2 + i);
        const auto a3 = hn::LoadU(d, r.a3 + i);
        const auto a4 = hn::LoadU(d, r.a4 + i);
        const auto angle = hn::Add(hn::Add(hn::LoadU(d, r.phi + i), hn::Mul(hn::LoadU(d, r.omega + i), h)),
                                   hn::Div(hn::Mul(hn::Mul(hn::Add(hn::Add(a1, a2), a3), h), h), six));
        const auto sum = hn::Add(hn::Add(hn::Add(a1, hn::Mul(a2, two)), hn::Mul(a3, two)), a4);
        const auto from = r.from ? hn::LoadU(d, r.from + i) : hn::Zero(d);
        hn::StoreU(angle, d, r.newPhi + i);
        hn::StoreU(hn::Add(from, hn::Div(hn::Mul(sum, h), six)), d, r.newOmega + i);
    }
    for (; i < end; ++i) {
        const double angle = (r.phi[i] + r.omega[i] * step) + ((((r.a1[i] + r.a2[i]) + r.a3[i]) * step) * step) / 6;
        const double from = r.from ? r.from[i] : 0.0;
        r.newPhi[i] = angle;
        r.newOmega[i] = from + ((((r.a1[i] + r.a2[i] * 2) + r.a3[i] * 2) + r.a4[i]) * step) / 6;
    }
}

} // namespace HWY_NAMESPACE
} // namespace soliton::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace soliton::kernels {
HWY_EXPORT(Sines);
HWY_EXPORT(Bands);
HWY_EXPORT(Accelerations);
HWY_EXPORT(Stages);
HWY_EXPORT(End);
} // namespace soliton::kernels

namespace soliton {

void VectorSines(const double* x, double* out, std::size_t n)
{
    HWY_DYNAMIC_DISPATCH(kernels::Sines)(x, out, n);
}

void BandSines(const double* p, double* bands, std::size_t n)
{
    HWY_DYNAMIC_DISPATCH(kernels::Bands)(p, bands, n);
}

void InteriorAccelerations(const AccelFactors& f, const double* p, const double* bands, const double* v, double* a,
                           std::size_t n)
{
    HWY_DYNAMIC_DISPATCH(kernels::Accelerations)(f, p, bands, v, a, n);
}

void StageUpdate(const StageFactors& f, const double* a, const double* phi, const double* omega, double* pos,
                 double* vel, std::size_t n)
{
    HWY_DYNAMIC_DISPATCH(kernels::Stages)(f, a, phi, omega, pos, vel, n);
}

void StepEnd(double h, const StepEndRows& rows, std::size_t begin, std::size_t n)
{
    HWY_DYNAMIC_DISPATCH(kernels::End)(h, rows, begin, n);
}

const char* VectorSineTarget()
{
    // The dispatcher takes the best target compiled and supported, the one
    // of lowest bit.
    const std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    return hwy::TargetName(targets & -targets);
}

} // namespace soliton
#endif
