#include "model/doubletile.h"

#include "model/threads.h"

#include <algorithm>
#include <atomic>

namespace soliton {

namespace {

// Neighbours on each side whose stage values a tile forms: the fourth
// evaluation reaches one pendulum beyond the tile, the third two, and so on,
// and the first reads the row's angles four away.
constexpr std::int32_t Halo = 4;
constexpr std::int32_t Span = StepTileSize + 2 * Halo;

// A tile's arrays, indexed from the first pendulum of its span.
struct TileArrays {
    double Pos[3][Span];   // stage angles after evaluations 1 to 3
    double Vel[3][Span];   // stage velocities after evaluations 1 to 3
    double Acc[4][Span];   // accelerations of evaluations 1 to 4
    double Bands[Span + 1];
    double Scratch[Span];  // the result a two-pass stage leaves unused
};

StageFactors HalfStep(double h)
{
    return {h, 0.5, 0.125, 0.5};
}

StageFactors WholeStep(double h)
{
    return {h, 1, 0.5, 1};
}

// The acceleration of an end pendulum, with its one band whose sine is band
// and the sine of its own angle gravity; sign is -1 for the first pendulum,
// whose band lies ahead of it, and +1 for the last.
double EndAcceleration(const AccelFactors& f, double gravity, double band, double sign, double v)
{
    const double a = sign < 0 ? (gravity * f.gravityFactor - band * f.bandTorqueFactor) * f.reciprocalInertia
                              : (gravity * f.gravityFactor + band * f.bandTorqueFactor) * f.reciprocalInertia;
    if (v == 0)
        return a;
    const double load = band * f.bandLoadFactor + f.weight;
    return a - load * (v > 0 ? f.frictionPositive : f.frictionNegative);
}

// The accelerations A of pendulums [lo + l, lo + r) at angles P and velocities
// V, all three indexed from pendulum lo; n is the row's length.
void Evaluate(const AccelFactors& f, std::int32_t n, std::int32_t lo, const double* P, const double* V, double* A,
              std::int32_t l, std::int32_t r, double* bands)
{
    if (lo + l == 0) {
        double sines[2] = {P[0] - P[1], P[0]};
        VectorSines(sines, sines, 2);
        A[0] = EndAcceleration(f, sines[1], sines[0], -1, V[0]);
    }
    if (lo + r == n) {
        const std::int32_t last = n - 1 - lo;
        double sines[2] = {P[last - 1] - P[last], P[last]};
        VectorSines(sines, sines, 2);
        A[last] = EndAcceleration(f, sines[1], sines[0], 1, V[last]);
    }
    const std::int32_t first = std::max(l, 1 - lo);
    const std::int32_t stop = std::min(r, n - 1 - lo);
    if (first < stop) {
        BandSines(&P[first - 1], bands, static_cast<std::size_t>(stop - first) + 1);
        InteriorAccelerations(f, &P[first], bands, &V[first], &A[first], static_cast<std::size_t>(stop - first));
    }
}

// On a ring, the acceleration of pendulum i of the whole row P, V as an
// interior one between its neighbours behind and ahead, across the seam.
void RingAcceleration(const AccelFactors& f, const double* P, const double* V, double* A, std::int32_t behind,
                      std::int32_t i, std::int32_t ahead)
{
    const double angles[3] = {P[behind], P[i], P[ahead]};
    double bands[2];
    BandSines(angles, bands, 2);
    InteriorAccelerations(f, &P[i], bands, &V[i], &A[i], 1);
}

bool AnyTurning(const double* V, std::int32_t l, std::int32_t r)
{
    return std::any_of(V + l, V + r, [](double v) { return v != 0; });
}

} // namespace

void StepTile(const TileStep& step, std::int32_t begin, std::int32_t end, TileResult& result)
{
    const DoubleRow& row = *step.Row;
    const std::int32_t n = row.N;
    const double h = row.Dt;
    const std::int32_t lo = std::max(0, begin - Halo);
    const double* phi = row.Phi.data() + lo;
    const double* omega = row.Omega.data() + lo;

    TileArrays s;
    // Evaluation k + 1 (0 to 3) runs over the tile and 3 - k neighbours on
    // each side; its stage values feed the next evaluation.
    const auto range = [&](std::int32_t k) {
        return std::pair{std::max(0, begin - (3 - k)) - lo, std::min(n, end + (3 - k)) - lo};
    };
    const StageFactors stages[3] = {HalfStep(h), HalfStep(h), WholeStep(h)};
    const double* P = phi;
    const double* V = omega;
    for (std::int32_t k = 0; k < 4; ++k) {
        const auto [l, r] = range(k);
        Evaluate(step.Factors, n, lo, P, V, s.Acc[k], l, r, s.Bands);
        if (step.WatchTurning && AnyTurning(V, l, r))
            result.Turning = true;
        if (k == 3)
            break;
        std::int32_t from = l;
        const int angles = step.AnglesFrom[static_cast<std::size_t>(k)];
        if (lo + l == 0) {
            // The first pendulum's stage velocity is left alone while it is
            // driven, as in the extended engine, and the carried one serves.
            double unused;
            StageUpdate(stages[k], s.Acc[angles], phi, omega, s.Pos[k], step.Driven ? &unused : s.Vel[k], 1);
            if (!step.Driven && angles != k)
                StageUpdate(stages[k], s.Acc[k], phi, omega, &unused, s.Vel[k], 1);
            if (step.Driven && step.FirstGiven) {
                s.Pos[k][0] = step.FirstAngles[static_cast<std::size_t>(k)];
                s.Vel[k][0] = step.FirstVelocities[static_cast<std::size_t>(k)];
            } else if (step.Driven) {
                s.Vel[k][0] = step.CarriedVelocities[static_cast<std::size_t>(k)];
            } else {
                result.FirstStageVelocities[static_cast<std::size_t>(k)] = s.Vel[k][0];
            }
            from = l + 1;
        }
        const std::size_t count = static_cast<std::size_t>(r - from);
        if (angles == k) {
            StageUpdate(stages[k], &s.Acc[k][from], &phi[from], &omega[from], &s.Pos[k][from], &s.Vel[k][from], count);
        } else {
            // Angles from one stage, velocities from another: two passes,
            // each keeping one of its results.
            StageUpdate(stages[k], &s.Acc[angles][from], &phi[from], &omega[from], &s.Pos[k][from], &s.Scratch[from],
                        count);
            StageUpdate(stages[k], &s.Acc[k][from], &phi[from], &omega[from], &s.Scratch[from], &s.Vel[k][from], count);
        }
        P = s.Pos[k];
        V = s.Vel[k];
    }

    const StepEndRows rows{s.Acc[0],
                           s.Acc[1],
                           s.Acc[2],
                           s.Acc[3],
                           phi,
                           omega,
                           step.From ? step.From + lo : nullptr,
                           step.NewPhi + lo,
                           step.NewOmega + lo};
    StepEnd(h, rows, static_cast<std::size_t>(begin - lo), static_cast<std::size_t>(end - begin));
    if (begin == 0)
        for (std::size_t k = 0; k < 4; ++k)
            result.FirstAccelerations[k] = s.Acc[k][0];
}

bool RowAccelerations(const DoubleRow& row, const AccelFactors& factors, const double* P, const double* V, double* A,
                      bool watchTurning, bool ring)
{
    // Tiles per thread, at least: an evaluation costs a quarter of a step.
    constexpr std::int32_t MinimumTilesPerThread = 16;
    const std::int32_t n = row.N;
    const std::int32_t tiles = (n + StepTileSize - 1) / StepTileSize;
    std::atomic<bool> turning{false};
    SplitRows(tiles, MinimumTilesPerThread, [&](std::int32_t begin, std::int32_t end) {
        double bands[StepTileSize + 1];
        for (std::int32_t t = begin; t < end; ++t) {
            const std::int32_t l = t * StepTileSize;
            const std::int32_t r = std::min(n, l + StepTileSize);
            Evaluate(factors, n, 0, P, V, A, l, r, bands);
            if (ring && l == 0)
                RingAcceleration(factors, P, V, A, n - 1, 0, 1);
            if (ring && r == n)
                RingAcceleration(factors, P, V, A, n - 2, n - 1, 0);
            if (watchTurning && AnyTurning(V, l, r))
                turning.store(true, std::memory_order_relaxed);
        }
    });
    return turning.load(std::memory_order_relaxed);
}

} // namespace soliton
