/*
 * Holds the energies of the row as five bounded series. Each series thins its older half when
 * full, so its memory stays fixed. EnergyHistory feeds every sample to the kinetic, potential,
 * spring and total series, and feeds the drift series only after the drive ends.
 */
#include "analysis/energyhistory.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace soliton {

BoundedSeries::BoundedSeries(std::size_t capacity) : capacity(capacity)
{
    // Below 8, the older half holds no whole group of four, so Thin would free nothing and the
    // series would grow past capacity.
    if (capacity < 8)
        throw std::invalid_argument("A bounded series needs room for at least 8 points, not " +
                                    std::to_string(capacity));
    points.reserve(capacity);
}

void BoundedSeries::Add(double time, double value)
{
    if (points.size() == capacity)
        Thin();
    points.push_back({time, value});
}

void BoundedSeries::Thin()
{
    // Rounded down to whole groups of four. With 2048 points, the 1024 older ones shrink to at
    // most 512, and the newer half keeps every point.
    const std::size_t older = capacity / 2 / 4 * 4;
    std::size_t kept = 0;
    for (std::size_t group = 0; group < older; group += 4) {
        const auto begin = points.begin() + static_cast<std::ptrdiff_t>(group);
        const auto [low, high] = std::minmax_element(begin, begin + 4, [](const SeriesPoint& a, const SeriesPoint& b) {
            return a.Value < b.Value;
        });
        const SeriesPoint first = low < high ? *low : *high;
        const SeriesPoint second = low < high ? *high : *low;
        points[kept++] = first;
        if (low != high)
            points[kept++] = second;
    }
    // Closes the gap by moving the untouched newer points down behind the kept ones.
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(kept),
                 points.begin() + static_cast<std::ptrdiff_t>(older));
}

EnergyHistory::EnergyHistory()
    : kinetic(PointsPerSeries), potential(PointsPerSeries), spring(PointsPerSeries), total(PointsPerSeries),
      drift(PointsPerSeries)
{
}

void EnergyHistory::Add(double time, double kineticEnergy, double potentialEnergy, double springEnergy, bool driving)
{
    const double sum = (kineticEnergy + potentialEnergy) + springEnergy;
    kinetic.Add(time, kineticEnergy);
    potential.Add(time, potentialEnergy);
    spring.Add(time, springEnergy);
    total.Add(time, sum);
    if (driving) {
        // A drive begun again adds energy: the change is measured afresh
        // from its end.
        afterDrive.reset();
        drift.Clear();
        return;
    }
    // The first sample with the drive off sets the baseline.
    if (!afterDrive)
        afterDrive = sum;
    // For example, a baseline of 2 J and a sum of 2.002 J give a drift of 1e-3.
    if (*afterDrive != 0)
        drift.Add(time, (sum - *afterDrive) / std::abs(*afterDrive));
}

void EnergyHistory::Clear()
{
    kinetic.Clear();
    potential.Clear();
    spring.Clear();
    total.Clear();
    drift.Clear();
    // Cleared, so the first sample after a reset sets a new baseline.
    afterDrive.reset();
}

} // namespace soliton
