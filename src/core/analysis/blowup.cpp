#include "analysis/blowup.h"

#include "analysis/theory.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace soliton {

namespace {

// The figures for the message; a chain they cannot be formed for gets none.
double BandTopTimesDt(const ChainParams& params)
{
    try {
        return CharacteristicFigures(params).BandTopTimesDt;
    } catch (const std::invalid_argument&) {
        return std::nan("");
    }
}

} // namespace

BlowUpDetector::BlowUpDetector(const ChainParams& params)
    : energyUnit(std::fabs(params.Mass * Gravity * params.CMPos)), bandTopTimesDt(BandTopTimesDt(params))
{
}

bool BlowUpDetector::Add(long double time, long double total, bool addingEnergy)
{
    if (warning)
        return false;
    if (addingEnergy || !judging || !(total >= lowest)) {
        // A new starting point: after an event, at the first sample, or
        // where the energy fell (a NaN too, which the run itself reports).
        judging = !addingEnergy;
        lowest = total;
        lowestTime = time;
        reached.clear();
        return false;
    }
    const long double scale = std::fmax(std::fabs(lowest), energyUnit);
    const long double rise = total - lowest;
    long double level = RiseAllowed * scale / Step;
    for (std::size_t k = 0; k < reached.size(); ++k)
        level *= Step;
    bool unstable = false;
    // Each level reached for the first time at this sample: the first one is
    // the level a Step below RiseAllowed, which is only a mark.
    while (rise > level && std::isfinite(level)) {
        reached.push_back(time);
        if (reached.size() >= 2) {
            const long double sinceLevelBelow = time - reached[reached.size() - 2];
            if (3 * sinceLevelBelow < time - lowestTime)
                unstable = true;
        }
        level *= Step;
    }
    if (!unstable)
        return false;
    char text[400];
    std::snprintf(text, sizeof text,
                  "The run went numerically unstable: the total energy rose from %.6Lg J at %.6Lg s to %.6Lg J at "
                  "%.6Lg s with nothing adding energy; the fastest oscillation times dt is %.3g rad (the step "
                  "carries up to 2.83)%s: make dt smaller",
                  lowest, lowestTime, total, time, bandTopTimesDt,
                  bandTopTimesDt > StableLimit ? "" : " so friction or the parameters make the row stiff");
    warning = text;
    return true;
}

void BlowUpDetector::Clear()
{
    judging = false;
    lowest = 0;
    lowestTime = 0;
    warning.reset();
}

} // namespace soliton
