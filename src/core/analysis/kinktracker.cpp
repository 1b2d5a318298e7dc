#include "analysis/kinktracker.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace soliton {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

// The most samples the fit keeps, whatever the step: a window of 0.5 s at the
// smallest time steps would otherwise hold millions.
constexpr std::size_t MaxHistory = 4096;

// Leading-kink moves up to this many spacings are always taken as the same kink.
constexpr double JumpSpacings = 3;

// x taken into (-pi, pi].
template <typename Real>
Real Wrapped(Real x)
{
    const Real twoPi = static_cast<Real>(2) * std::numbers::pi_v<Real>;
    Real w = x - twoPi * std::nearbyint(x / twoPi);
    if (w <= -std::numbers::pi_v<Real>)
        w += twoPi;
    return w;
}

// Which stretch between two crossing levels u lies in: the levels are
// pi + 2 pi j, and level j is the lower edge of stretch j.
double Stretch(double u)
{
    return std::floor((u - Pi) / TwoPi);
}

template <typename Real>
std::vector<KinkCrossing> Crossings(std::span<const Real> angles, bool ring)
{
    std::vector<KinkCrossing> found;
    if (angles.empty())
        return found;
    // The profile is summed in the angles' own precision, so that a long row
    // gathers no rounding error beyond theirs.
    Real u = Wrapped(angles[0]);
    double stretch = Stretch(static_cast<double>(u));
    const std::size_t bands = ring ? angles.size() : angles.size() - 1;
    for (std::size_t i = 1; i <= bands; ++i) {
        const Real next = u + Wrapped(angles[i % angles.size()] - angles[i - 1]);
        const double nextStretch = Stretch(static_cast<double>(next));
        if (nextStretch != stretch) {
            // A difference of at most pi passes at most one level.
            const double a = static_cast<double>(u);
            const double b = static_cast<double>(next);
            const bool falls = nextStretch < stretch;
            const double level = Pi + TwoPi * (falls ? stretch : nextStretch);
            const double fraction = (level - a) / (b - a);
            found.push_back({static_cast<double>(i - 1) + fraction, falls ? 1 : -1});
        }
        u = next;
        stretch = nextStretch;
    }
    return found;
}

} // namespace

std::vector<KinkCrossing> FindKinks(std::span<const double> angles, bool ring)
{
    return Crossings(angles, ring);
}

std::vector<KinkCrossing> FindKinks(std::span<const long double> angles, bool ring)
{
    return Crossings(angles, ring);
}

int NetCharge(std::span<const KinkCrossing> crossings)
{
    int charge = 0;
    for (const KinkCrossing& crossing : crossings)
        charge += crossing.Charge;
    return charge;
}

KinkTracker::KinkTracker(double speedLimit, bool ring) : speedLimit(speedLimit), ring(ring) {}

void KinkTracker::Clear()
{
    crossings.clear();
    history.clear();
    reading = KinkReading{};
}

const KinkReading& KinkTracker::Add(double time, std::span<const double> angles, double spacing)
{
    crossings = FindKinks(angles, ring);
    return Update(time, spacing, angles.size());
}

const KinkReading& KinkTracker::Add(double time, std::span<const long double> angles, double spacing)
{
    crossings = FindKinks(angles, ring);
    return Update(time, spacing, angles.size());
}

const KinkReading& KinkTracker::Update(double time, double spacing, std::size_t count)
{
    const std::optional<int> lastCharge = reading.Charge;
    reading.NetCharge = NetCharge(crossings);
    reading.Crossings = crossings.size();
    if (crossings.empty()) {
        history.clear();
        reading.Position.reset();
        reading.Charge.reset();
        reading.Speed.reset();
        reading.LegTime = 0;
        reading.LegDistance = 0;
        return reading;
    }

    const KinkCrossing* leading = &crossings.back();
    double position = leading->Position * spacing;
    // On a ring: the length once round, and the place of the kink followed,
    // counted on across the seam from its last place.
    const double round = static_cast<double>(count) * spacing;
    const auto onward = [&](const KinkCrossing& crossing, double from) {
        return from + std::remainder(crossing.Position * spacing - from, round);
    };
    if (ring && !history.empty()) {
        const double from = history.back().Position;
        double nearest = std::numeric_limits<double>::infinity();
        for (const KinkCrossing& crossing : crossings) {
            const double distance = std::abs(onward(crossing, from) - from);
            if (crossing.Charge == lastCharge && distance < nearest) {
                nearest = distance;
                leading = &crossing;
            }
        }
        position = onward(*leading, from);
    }
    if (!history.empty()) {
        const Point& last = history.back();
        const double elapsed = time - last.Time;
        const double reach = JumpSpacings * std::abs(spacing) + speedLimit * elapsed;
        if (!(elapsed > 0) || lastCharge != leading->Charge || std::abs(position - last.Position) > reach) {
            history.clear();
            position = leading->Position * spacing;
        }
    }
    if (history.empty())
        legStart = {time, position};
    history.push_back({time, position});
    while (history.size() > MaxHistory || history.front().Time < time - FitWindow)
        history.pop_front();

    reading.Position = ring ? leading->Position * spacing : position;
    reading.Charge = leading->Charge;
    reading.Speed = FitSpeed();
    reading.LegTime = time - legStart.Time;
    reading.LegDistance = position - legStart.Position;
    return reading;
}

std::optional<double> KinkTracker::FitSpeed() const
{
    if (history.size() < 3 || history.back().Time - history.front().Time < FitWindow / 2)
        return std::nullopt;
    // Slope of the least-squares line, about the mean time for accuracy.
    double meanTime = 0;
    double meanPosition = 0;
    for (const Point& p : history) {
        meanTime += p.Time;
        meanPosition += p.Position;
    }
    const double n = static_cast<double>(history.size());
    meanTime /= n;
    meanPosition /= n;
    double covariance = 0;
    double variance = 0;
    for (const Point& p : history) {
        const double dt = p.Time - meanTime;
        covariance += dt * (p.Position - meanPosition);
        variance += dt * dt;
    }
    return covariance / variance;
}

} // namespace soliton
