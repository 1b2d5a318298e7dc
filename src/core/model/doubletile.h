#pragma once

#include "model/doublekernels.h"
#include "model/doubleparams.h"

#include <array>
#include <cstdint>

namespace soliton {

// One step of the double engine, taken tile by tile: each tile of pendulums
// runs all four evaluations of the step and the step's end on its own,
// forming first the stage values of the few neighbours on either side it
// needs. A tile's values stay in the first-level cache from the first
// evaluation to the end of the step, so a step reads the row's angles and
// velocities once and writes the new ones once, however long the row; tiles
// share nothing, so they spread over threads with one hand-over per step.
//
// Every value is formed by the same kernels from the same inputs as in a
// step taken one evaluation at a time over the whole row, so the results are
// the same bits however the row is cut into tiles; a neighbour's stage value
// formed by two tiles is the same in both.

// Pendulums per tile.
constexpr std::int32_t StepTileSize = 512;

// What every tile of one step shares.
struct TileStep {
    const DoubleRow* Row;
    AccelFactors Factors;
    // The first pendulum is driven during this step: its stage velocities
    // are not formed, and the ones carried from earlier steps serve instead.
    bool Driven;
    std::array<double, 3> CarriedVelocities;
    // Whether to look for a pendulum turning in some evaluation (see
    // TileResult::Turning); only a fault of the friction factors needs it.
    bool WatchTurning;
    // The end of the step (StepEnd): from is the row's velocities, or null
    // where the drive's end stops the row; the new angles and velocities go
    // to NewPhi and NewOmega, indexed as the row.
    const double* From;
    double* NewPhi;
    double* NewOmega;
    // The stage whose accelerations form the angles handed to evaluation
    // k + 2 (k = 0 to 2); the velocities always take stage k + 1's. The
    // reference scheme forms both from the same stage, {0, 1, 2}; the
    // textbook fourth-order scheme takes the third evaluation's angles from
    // the first stage, {0, 0, 2}.
    std::array<int, 3> AnglesFrom = {0, 1, 2};
    // While Driven, the first pendulum's angle and velocity at the three
    // later evaluations are given (the exact drive) instead of formed from
    // its accelerations and the carried velocities.
    bool FirstGiven = false;
    std::array<double, 3> FirstAngles{};
    std::array<double, 3> FirstVelocities{};
};

// What a tile found beyond its new angles and velocities.
struct TileResult {
    // Some pendulum of the tile's evaluations turns (has a velocity that is
    // not zero); the evaluations of all tiles together cover the row.
    bool Turning = false;
    // For the tile that begins with the first pendulum: its accelerations in
    // the four evaluations, and its stage velocities when it is not driven.
    std::array<double, 4> FirstAccelerations{};
    std::array<double, 3> FirstStageVelocities{};
};

// Steps pendulums [begin, end) of step.Row, at most StepTileSize of them.
// Raises the floating-point flags its arithmetic raises; throws nothing.
void StepTile(const TileStep& step, std::int32_t begin, std::int32_t end, TileResult& result);

// The accelerations A of the whole row at angles P and velocities V (each
// of row.N elements), as one evaluation of a step forms them, tile by tile
// over the threads. Raises the floating-point flags its arithmetic raises;
// returns whether some pendulum turns (a velocity that is not zero) when
// watchTurning, else false. On a ring the first and last pendulums are
// interior ones, joined by the closing band sin(P[N-1] - P[0]): the tiles at
// the seam read across it.
bool RowAccelerations(const DoubleRow& row, const AccelFactors& factors, const double* P, const double* V, double* A,
                      bool watchTurning, bool ring = false);

} // namespace soliton
