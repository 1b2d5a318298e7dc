#include "doubleaccel.h"

#include "doublekernels.h"
#include "fpfault.h"
#include "threads.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

// Pendulums per block: the block's band sines stay in the first-level cache.
constexpr int Block = 512;

// Interior pendulums per thread, at least: below this a thread's share of an
// evaluation costs less than handing it over.
constexpr std::int32_t MinimumPerThread = 4096;

} // namespace

void DoubleAccelWith(const DoubleRow& row, const double* P, const double* V, double* A,
                     void (*then)(void*, std::int32_t, std::int32_t), void* context)
{
    ClearFloatingPointFaults();
    const double reciprocalInertia = 1.0 / row.Inertia;
    CheckFloatingPointFaultsAfter(reciprocalInertia);

    // As in Accel: a fault of the friction factors counts only if some
    // pendulum turns.
    const double friction[2] = {((-1.0 * reciprocalInertia) * row.Mu) * row.InnerRadius,
                                ((1.0 * reciprocalInertia) * row.Mu) * row.InnerRadius};
    Settle(friction);
    const int frictionFaults = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    if (frictionFaults != 0)
        std::feclearexcept(frictionFaults);

    const AccelFactors f{reciprocalInertia,
                         (-row.Mass * row.G) * row.CMPos,
                         (row.SpringK * row.ArmLength) * row.ArmLength,
                         row.SpringK * row.ArmLength,
                         row.Mass * row.G,
                         friction[0],
                         friction[1]};
    const int n = row.N;

    // The two ends, with their one band each. The sines are those the vector
    // loops form, whatever the place of their argument.
    const auto withFriction = [&f](double a, double b, double v) {
        if (v == 0)
            return a;
        const double load = b * f.bandLoadFactor + f.weight;
        return a - load * (v > 0 ? f.frictionPositive : f.frictionNegative);
    };
    double sines[4] = {P[0] - P[1], P[n - 2] - P[n - 1], P[0], P[n - 1]};
    VectorSines(sines, sines, 4);
    A[0] = withFriction((sines[2] * f.gravityFactor - sines[0] * f.bandTorqueFactor) * f.reciprocalInertia, sines[0],
                        V[0]);
    A[n - 1] = withFriction((sines[3] * f.gravityFactor + sines[1] * f.bandTorqueFactor) * f.reciprocalInertia,
                            sines[1], V[n - 1]);
    then(context, 0, 1);
    then(context, n - 1, 1);

    // Interior pendulums 1 .. n-2, in blocks: the sines of the bands behind
    // and ahead of each, then the accelerations in one vector pass.
    SplitRows(n - 2, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
        double bands[Block + 1];
        for (int start = begin + 1; start < end + 1; start += Block) {
            const int count = std::min(Block, end + 1 - start);
            BandSines(&P[start - 1], bands, static_cast<std::size_t>(count) + 1);
            InteriorAccelerations(f, &P[start], bands, &V[start], &A[start], static_cast<std::size_t>(count));
            then(context, start, count);
        }
    });

    if (frictionFaults != 0 && std::any_of(V, V + n, [](double v) { return v != 0; }))
        std::feraiseexcept(frictionFaults);
    CheckFloatingPointFaults();
}
