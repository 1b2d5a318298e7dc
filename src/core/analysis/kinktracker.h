#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace soliton {

// The bands see angles 2 pi apart as the same, so a twist of the row is read
// from its unwrapped profile: every neighbour difference taken into (-pi, pi]
// and summed from the first pendulum. A kink sits where that profile passes
// through pi + 2 pi j.

// One place where the unwrapped profile passes through pi + 2 pi j.
struct KinkCrossing {
    double Position = 0; // along the row, in spacings from pendulum 0 (linear interpolation)
    int Charge = 0;      // +1 kink: the profile falls there going down the row; -1 antikink: it rises
};

// The crossings of a row of angles (rad), in order down the row. On a ring
// the profile goes on across the closing band from the last pendulum back to
// the first, and a crossing there lies between N - 1 and N spacings.
std::vector<KinkCrossing> FindKinks(std::span<const double> angles, bool ring = false);
std::vector<KinkCrossing> FindKinks(std::span<const long double> angles, bool ring = false);

// The row's net topological charge: the number of whole turns its unwrapped
// profile falls from the first pendulum to the last (on a ring, once round:
// its winding), which is the sum of the charges of its crossings.
int NetCharge(std::span<const KinkCrossing> crossings);

// What the tracker knows after a sample.
struct KinkReading {
    int NetCharge = 0;               // of the last sample
    std::size_t Crossings = 0;       // kinks and antikinks in the last sample
    std::optional<double> Position;  // of the leading kink (the crossing furthest down the row), m
    std::optional<int> Charge;       // of the leading kink
    std::optional<double> Speed;     // of the leading kink, m/s, once it can be fitted
    // The leg so far: the samples over which the leading kink has been
    // followed without a fresh start (a change of sign, as at a reflection
    // from a free end, a jump, or a new row). Its length in simulated time (s)
    // and the distance the kink moved over it (m, signed, on a ring counted
    // on across the seam); both 0 on a leg's first sample.
    double LegTime = 0;
    double LegDistance = 0;
};

// Follows the leading kink, the crossing furthest down the row, over samples
// of a running row, and fits its speed by least squares to its positions over
// the last FitWindow seconds of simulated time. The fit starts afresh when the
// leading crossing changes sign, jumps further than a kink can move, or time
// runs backwards (a new row); it is given once its samples span half the window.
class KinkTracker {
public:
    // Simulated seconds over which the speed is fitted.
    static constexpr double FitWindow = 0.5;

    // speedLimit (m/s) bounds how fast a kink can move: a leading crossing that
    // moved further than 3 spacings plus speedLimit times the time since the
    // last sample is taken for another kink. Twice the wave speed c0 suits;
    // the default takes only a change of sign for another kink.
    explicit KinkTracker(double speedLimit = std::numeric_limits<double>::infinity(), bool ring = false);

    // One sample: the angles of the row (rad) at time (s), pendulums spacing
    // (m) apart. Returns the reading after it.
    const KinkReading& Add(double time, std::span<const double> angles, double spacing);
    const KinkReading& Add(double time, std::span<const long double> angles, double spacing);

    // The reading after the last sample; empty before the first.
    const KinkReading& Reading() const { return reading; }

    // The crossings of the last sample, positions in spacings.
    const std::vector<KinkCrossing>& Crossings() const { return crossings; }

    // Forgets every sample, as for a new row.
    void Clear();

private:
    struct Point {
        double Time;
        double Position; // m; on a ring counted on across the seam
    };

    const KinkReading& Update(double time, double spacing, std::size_t count);
    std::optional<double> FitSpeed() const;

    double speedLimit;
    bool ring;
    std::vector<KinkCrossing> crossings;
    std::deque<Point> history; // of the leading kink, oldest first
    Point legStart{};          // the first sample of the leg followed
    KinkReading reading;
};

} // namespace soliton
