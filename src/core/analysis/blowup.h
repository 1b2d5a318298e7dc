#pragma once

#include "model/chain.h"

#include <optional>
#include <string>

namespace soliton {

// Finds a run that has gone numerically unstable, from its samples alone.
//
// Once nothing adds energy to the row (the drive has ended, no kink is being
// placed, no pendulum is held or driven again), friction only takes energy
// out and the classic Runge-Kutta step itself only loses a little: its
// amplification for an oscillation of frequency w is below 1 in size for
// w dt < 2 sqrt 2, so in the linear limit every mode decays, and the energy
// errors of the nonlinear row are of order (w dt)^4 of the energy, 1e-7 for
// the default chain's fastest waves. The total energy may thus fall but not
// rise. A rise above the lowest total seen since the last event that added
// energy by more than RiseAllowed times the row's energy scale (that lowest
// total in size, or at least one pendulum's m g l, for a row at rest) is
// beyond what the integrator's error explains: the run is unstable. The bound
// is ten thousand times the default chain's error and still a tenth of a
// percent, so a real instability, which grows exponentially, crosses it
// within a few of its e-folding times.
class BlowUpDetector {
public:
    // The share of the energy scale the total may rise by.
    static constexpr long double RiseAllowed = 1e-3L;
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
    std::optional<std::string> warning;
};

} // namespace soliton
