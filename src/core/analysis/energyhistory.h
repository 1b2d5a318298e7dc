#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace soliton {

// A point of a series against time.
struct SeriesPoint {
    double Time = 0;  // s
    double Value = 0;
};

// A series of values against time held in a bounded number of points. When
// it is full, its older half is thinned: every four consecutive points there
// become the least and the greatest of them, in their order in time, so peaks
// and dips survive however long the run. Older stretches are thinned again
// and again, newer ones keep every point.
class BoundedSeries {
public:
    // capacity: the most points held; at least 8.
    explicit BoundedSeries(std::size_t capacity);

    void Add(double time, double value);
    void Clear() { points.clear(); }
    const std::vector<SeriesPoint>& Points() const { return points; }

private:
    void Thin();

    std::size_t capacity;
    std::vector<SeriesPoint> points;
};

// The energies of the row against time since the last reset, and the relative
// change of their total since the drive ended, where without friction it is
// conserved.
class EnergyHistory {
public:
    // Points held per series.
    static constexpr std::size_t PointsPerSeries = 2048;

    EnergyHistory();

    // The energies (J) at time (s); driving while the first pendulum is
    // still driven. The first sample with the drive off sets the total the
    // relative change is taken against; a sample with the drive on again
    // (Drive again) clears the change, to be measured from that drive's end.
    void Add(double time, double kinetic, double potential, double spring, bool driving);

    void Clear();

    const BoundedSeries& Kinetic() const { return kinetic; }
    const BoundedSeries& Potential() const { return potential; }
    const BoundedSeries& Spring() const { return spring; }
    const BoundedSeries& Total() const { return total; }

    // (total - total at the latest drive's end) / |that total|, from that
    // end on; empty while driving or when that total is 0.
    const BoundedSeries& Drift() const { return drift; }

    // The total when the latest drive was first seen ended, J.
    std::optional<double> TotalAfterDrive() const { return afterDrive; }

private:
    BoundedSeries kinetic;
    BoundedSeries potential;
    BoundedSeries spring;
    BoundedSeries total;
    BoundedSeries drift;
    std::optional<double> afterDrive;
};

} // namespace soliton
