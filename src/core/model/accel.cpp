#include "model/accel.h"

#include "model/chain.h"
#include "model/fpfault.h"
#include "model/threads.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace soliton {

namespace {

// The factors of the equations, each formed once per evaluation with the
// grouping of the formulas: the same value every time it would be formed.
// Held here rather than read from the row inside the loops, where every store to
// A could otherwise be taken to change them.
struct Equations {
    long double reciprocalInertia;
    long double gravityFactor;
    long double bandTorqueFactor;
    long double bandLoadFactor;
    long double weight;
    long double friction[2]; // for sgn(V) = -1 and +1

    Equations(const Soliton& sol, long double reciprocal, const long double (&frictionBySign)[2])
        : reciprocalInertia(reciprocal),
          gravityFactor((-sol.Mass * sol.G) * sol.CMPos),
          bandTorqueFactor((sol.SpringK * sol.ArmLength) * sol.ArmLength),
          bandLoadFactor(sol.SpringK * sol.ArmLength),
          weight(sol.Mass * sol.G),
          friction{frictionBySign[0], frictionBySign[1]}
    {
    }

    // The acceleration a of a pendulum turning at v, whose band sine is b,
    // with its axle friction; a pendulum at rest has none. sgn(v) is, for a
    // finite non-zero v, exactly the +1 or -1 that |v| / v gives.
    long double WithFriction(long double a, long double b, long double v) const
    {
        if (v == 0)
            return a;
        const long double load = b * bandLoadFactor + weight;
        return a - load * friction[v > 0];
    }
};

// Interior pendulums are taken in blocks of this many.
constexpr int Block = 128;

// Interior pendulums per thread, at least: below this a thread's share of an
// evaluation costs less than handing it over.
constexpr std::int32_t MinimumPerThread = 128;

} // namespace

void Accel(const Soliton& sol, std::span<const long double> P, std::span<const long double> V,
           std::span<long double> A)
{
    ClearFloatingPointFaults();
    const long double reciprocalInertia = 1.0L / sol.Inertia;
    // An Inertia of 0 is reported here, before 0 * inf turns it into an
    // invalid operation.
    CheckFloatingPointFaultsAfter(reciprocalInertia);

    // The friction factor ((s reciprocalInertia) Mu) InnerRadius of each sign
    // s of V is formed here once, where the formulas form it for each turning
    // pendulum. The flags hold no fault at this point, so a fault raised now
    // is the factors' own (a huge Mu overflows): it is set aside, and raised
    // again at the end only if some pendulum turns, as it would be if they
    // were formed there.
    const long double friction[2] = {((-1.0L * reciprocalInertia) * sol.Mu) * sol.InnerRadius,
                                     ((1.0L * reciprocalInertia) * sol.Mu) * sol.InnerRadius};
    Settle(friction);
    const int frictionFaults = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    if (frictionFaults != 0)
        std::feclearexcept(frictionFaults);

    const Equations eq(sol, reciprocalInertia, friction);
    const int n = sol.N;

    // The sine of each band, sin(P[j] - P[j+1]), is formed once and serves
    // both pendulums it joins and their friction loads; it is the same value
    // every time it would be formed, so the results are those of forming it
    // afresh at every use. bandBehind is the band towards pendulum 0.
    long double bandBehind = std::sin(P[0] - P[1]);
    {
        const long double g = std::sin(P[0]) * eq.gravityFactor;
        const long double c = bandBehind * eq.bandTorqueFactor;
        A[0] = eq.WithFriction((g - c) * eq.reciprocalInertia, bandBehind, V[0]);
    }

    // The sines take nearly all the time. Each block forms its sines in loops
    // of their own and then the accelerations in a loop without calls: a
    // call clobbers every x87 register, so a loop that calls would reload
    // the factors from memory for every pendulum. The band differences are
    // all stored before the first of their sines is called: a difference
    // passed straight on would be stored to the stack just before the call
    // and read back by the library before that store has settled, a stall
    // that costs more than the sine of a small angle. The interior pendulums
    // are split across threads; each part forms the band behind its first
    // pendulum afresh, the same value the part before it forms.
    SplitRows(n - 2, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
        long double bandAhead[Block];
        long double angleSine[Block];
        long double behind = begin == 0 ? bandBehind : std::sin(P[begin] - P[begin + 1]);
        for (int start = begin + 1; start < end + 1; start += Block) {
            const int count = std::min(Block, end + 1 - start);
            const long double* p = &P[start];
            for (int j = 0; j < count; ++j)
                bandAhead[j] = p[j] - p[j + 1];
            for (int j = 0; j < count; ++j)
                bandAhead[j] = std::sin(bandAhead[j]);
            for (int j = 0; j < count; ++j)
                angleSine[j] = std::sin(p[j]);
            for (int j = 0; j < count; ++j) {
                const long double b = bandAhead[j] - behind;
                const long double g = angleSine[j] * eq.gravityFactor;
                const long double c = b * eq.bandTorqueFactor;
                A[start + j] = eq.WithFriction((g - c) * eq.reciprocalInertia, b, V[start + j]);
                behind = bandAhead[j];
            }
        }
    });
    if (n > 2)
        bandBehind = std::sin(P[n - 2] - P[n - 1]);

    // The last pendulum: the band towards pendulum 0 only, and its torque added.
    {
        const long double g = std::sin(P[n - 1]) * eq.gravityFactor;
        const long double c = bandBehind * eq.bandTorqueFactor;
        A[n - 1] = eq.WithFriction((g + c) * eq.reciprocalInertia, bandBehind, V[n - 1]);
    }
    if (frictionFaults != 0 && std::any_of(V.begin(), V.begin() + n, [](long double v) { return v != 0; }))
        std::feraiseexcept(frictionFaults);
    CheckFloatingPointFaults();
}

void CloseRing(const Soliton& sol, std::span<const long double> P, std::span<const long double> V,
               std::span<long double> A)
{
    ClearFloatingPointFaults();
    const long double reciprocalInertia = 1.0L / sol.Inertia;
    const long double friction[2] = {((-1.0L * reciprocalInertia) * sol.Mu) * sol.InnerRadius,
                                     ((1.0L * reciprocalInertia) * sol.Mu) * sol.InnerRadius};
    const Equations eq(sol, reciprocalInertia, friction);
    const int n = sol.N;
    const long double closing = std::sin(P[n - 1] - P[0]);
    const auto interior = [&](int i, long double behind, long double ahead) {
        const long double b = ahead - behind;
        const long double g = std::sin(P[i]) * eq.gravityFactor;
        const long double c = b * eq.bandTorqueFactor;
        A[i] = eq.WithFriction((g - c) * eq.reciprocalInertia, b, V[i]);
    };
    interior(0, closing, std::sin(P[0] - P[1]));
    interior(n - 1, std::sin(P[n - 2] - P[n - 1]), closing);
    CheckFloatingPointFaults();
}

void Accel(std::span<const long double> P, std::span<const long double> V, std::span<long double> A)
{
    Accel(Sol, P, V, A);
}

} // namespace soliton
