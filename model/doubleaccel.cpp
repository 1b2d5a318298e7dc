#include "doubleaccel.h"

#include "fpfault.h"
#include "threads.h"
#include "vectorsine.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

// The factors of the equations, each formed once per evaluation.
struct Equations {
    double reciprocalInertia;
    double gravityFactor;
    double bandTorqueFactor;
    double bandLoadFactor;
    double weight;
    double friction[2]; // for sgn(V) = -1 and +1

    Equations(const DoubleRow& row, double reciprocal, const double (&frictionBySign)[2])
        : reciprocalInertia(reciprocal),
          gravityFactor((-row.Mass * row.G) * row.CMPos),
          bandTorqueFactor((row.SpringK * row.ArmLength) * row.ArmLength),
          bandLoadFactor(row.SpringK * row.ArmLength),
          weight(row.Mass * row.G),
          friction{frictionBySign[0], frictionBySign[1]}
    {
    }

    double WithFriction(double a, double b, double v) const
    {
        if (v == 0)
            return a;
        const double load = b * bandLoadFactor + weight;
        return a - load * friction[v > 0];
    }
};

// Pendulums per block: the block's differences, sines and accelerations stay
// in the first-level cache.
constexpr int Block = 512;

// Interior pendulums per thread, at least: below this a thread's share of an
// evaluation costs less than handing it over.
constexpr std::int32_t MinimumPerThread = 4096;

} // namespace

void DoubleAccel(const DoubleRow& row, const double* P, const double* V, double* A)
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

    const Equations eq(row, reciprocalInertia, friction);
    const int n = row.N;

    // The two ends, with their one band each.
    double ends[2] = {P[0] - P[1], P[n - 2] - P[n - 1]};
    VectorSines(ends, ends, 2);
    {
        double angles[2] = {P[0], P[n - 1]};
        VectorSines(angles, angles, 2);
        A[0] = eq.WithFriction((angles[0] * eq.gravityFactor - ends[0] * eq.bandTorqueFactor) * eq.reciprocalInertia,
                               ends[0], V[0]);
        A[n - 1] = eq.WithFriction(
            (angles[1] * eq.gravityFactor + ends[1] * eq.bandTorqueFactor) * eq.reciprocalInertia, ends[1], V[n - 1]);
    }

    // Interior pendulums 1 .. n-2, in blocks: the band differences, their
    // sines and the angles' sines in vector passes, then the accelerations.
    SplitRows(n - 2, MinimumPerThread, [&](std::int32_t begin, std::int32_t end) {
        double bands[Block + 1];
        double sines[Block];
        for (int start = begin + 1; start < end + 1; start += Block) {
            const int count = std::min(Block, end + 1 - start);
            const double* p = &P[start];
            // bands[0] is the band behind the block's first pendulum.
            for (int j = 0; j <= count; ++j)
                bands[j] = p[j - 1] - p[j];
            VectorSines(bands, bands, static_cast<std::size_t>(count) + 1);
            VectorSines(p, sines, static_cast<std::size_t>(count));
            for (int j = 0; j < count; ++j) {
                const double b = bands[j + 1] - bands[j];
                const double g = sines[j] * eq.gravityFactor;
                const double c = b * eq.bandTorqueFactor;
                A[start + j] = eq.WithFriction((g - c) * eq.reciprocalInertia, b, V[start + j]);
            }
        }
    });

    if (frictionFaults != 0 && std::any_of(V, V + n, [](double v) { return v != 0; }))
        std::feraiseexcept(frictionFaults);
    CheckFloatingPointFaults();
}
