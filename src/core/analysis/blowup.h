#pragma once

#include "model/chain.h"

#include <optional>
#include <string>
#include <vector>

namespace soliton {

// Finds a run that has gone numerically unstable, from its samples alone.
//
// Once nothing adds energy to the row (the drive has ended, no kink is being
// placed, no pendulum is held or driven again), friction only takes energy
// out, so the total may fall; what makes it rise is the integrator. The
// classic Runge-Kutta step lets it drift slowly: over the default row's
// frictionless run the total rises by about 0.07 % in 6 000 s at double
// precision, more with a smaller dt (rounding adds up over more steps). A
// drift grows at most as a power of the time; an instability grows
// exponentially. So the rise above the lowest total seen since the last
// event that added energy is followed through levels a factor of Step apart,
// the first RiseAllowed times the row's energy scale (that lowest total in
// size, or at least one pendulum's m g l, for a row at rest). The run is
// taken for unstable when the rise reaches a level within a third of the
// time since that lowest total of first reaching the level below: a rise
// proportional to the time takes three quarters of it, and one that grows
// as its square half, while an exponential takes ln 4 of its e-folding times
// from level to level, however long the row ran quietly before. A rise past a
// level and the one below within one sample is judged at once.
class BlowUpDetector {
public:
    // The share of the energy scale at the first level of the rise.
    static constexpr long double RiseAllowed = 1e-3L;
    // The factor between two levels of the rise.
    static constexpr long double Step = 4;
    // Band top times dt beyond which the step cannot carry the fastest
    // oscillation of the row: the classic Runge-Kutta step is stable on the
    // imaginary axis up to 2 sqrt 2.
    static constexpr double StableLimit = 2.8284271247461903;

    explicit BlowUpDetector(const ChainParams& params);

    // A sample: the simulated time (s), the total energy (J), and whether
    // energy was being added since the sample before (a drive running, a kink
    // placed, a drive begun again, a pendulum held or let go). Returns true
    // for the sample that first shows the run unstable; later samples change
    // nothing.
    bool Add(long double time, long double total, bool addingEnergy);

    // Why the run is taken for unstable, one line, once it is.
    const std::optional<std::string>& Warning() const { return warning; }

    // Forgets every sample, as for a new row.
    void Clear();

private:
    long double energyUnit;   // one pendulum's m g l, J
    double bandTopTimesDt;    // the fastest oscillation against the step, rad
    bool judging = false;     // a sample since the last event that added energy
    long double lowest = 0;   // the lowest total since then, J
    long double lowestTime = 0;
    // When the rise first reached each level since then, from the level a
    // Step below the first one up, s.
    std::vector<long double> reached;
    std::optional<std::string> warning;
};

} // namespace soliton
