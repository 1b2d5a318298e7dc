#pragma once

#include "model/chain.h"

#include <string>
#include <vector>

namespace soliton {

// The figures that set how a kink lives on a chain: its speed limit, its
// width and its rest energy, and the band of small waves. With k = prestression
// / spacing, L the arm length, l the centre-of-mass position, a the spacing,
// m the mass, I the moment of inertia and g = 9.81 m/s^2, the row behaves over
// lengths much larger than a as the sine-Gordon field, whose kink these are.
struct ChainFigures {
    double WaveSpeed = 0;         // c0 = a sqrt(k L^2 / I), m/s
    double NaturalFrequency = 0;  // omega0 = sqrt(m g l / I), rad/s
    double NaturalFrequencyHz = 0; // f0 = omega0 / 2 pi, Hz
    double KinkWidth = 0;         // d = c0 / omega0, m
    double KinkWidthSpacings = 0; // d / a
    double KinkEnergy = 0;        // E0 = 8 sqrt(k L^2 m g l), J
    double BandBottom = 0;        // omega0, rad/s
    double BandTop = 0;           // sqrt(omega0^2 + 4 k L^2 / I), rad/s
    double BandTopTimesDt = 0;    // BandTop dt, rad per step

    // The row is too coarse for a kink to move freely: d / a < 1.
    bool CoarseRow() const { return KinkWidthSpacings < 1; }

    // The time step is too coarse for the fastest small waves: BandTop dt > 0.1.
    bool CoarseStep() const { return BandTopTimesDt > 0.1; }
};

// The figures of the chain params builds. Throws std::invalid_argument naming
// the parameter when one they need is not a positive finite number (spacing,
// prestression, arm length, centre-of-mass position, moment of inertia, mass)
// or the time step is negative or not finite.
ChainFigures CharacteristicFigures(const ChainParams& params);

// One figure as it is listed: by the runner one per line, by the analysis
// window with its formula on hover.
struct FigureLine {
    std::string Name;    // machine-readable name, e.g. "c0"
    std::string Label;   // what it is, in words and its symbol (UTF-8)
    double Value = 0;
    std::string Unit;    // "m/s"; "1" for a pure number
    std::string Formula; // how it is formed from the parameters
};

// Every figure of figures in a fixed order: c0, omega0, f0, d, d_spacings, E0,
// band_bottom, band_top, band_top_dt.
std::vector<FigureLine> FigureLines(const ChainFigures& figures);

// The warnings that apply to figures, each one sentence; empty when none does.
std::vector<std::string> FigureWarnings(const ChainFigures& figures);

// The energy a free kink moving at speed carries, E0 / sqrt(1 - v^2 / c0^2),
// in J; NaN when |speed| >= c0 (no free kink moves that fast) or when either
// figure is not finite.
double MovingKinkEnergy(const ChainFigures& figures, double speed);

// How fast a kink tracker (kinktracker.h) lets the leading kink of the row
// params builds move between two samples, m/s: twice the wave speed, or any
// speed where the parameters give none.
double KinkSpeedLimit(const ChainParams& params);

} // namespace soliton
