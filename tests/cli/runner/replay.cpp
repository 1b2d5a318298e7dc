/*
 * Replays the chain's runs in this process as the window's ticks or Step commands drive them,
 * giving rows in soliton-run's --state columns. ReplayRuns resets the stage arrays, initialises
 * each run, advances the chain at each count and calls Redraw after it. A floating-point fault
 * ends the whole replay and records where it came.
 */
#include "tests/cli/runner/replay.h"

#include "model/energy.h"
#include "model/fpfault.h"
#include "model/front.h"
#include "model/step.h"

namespace soliton {

namespace {

// Builds one row from the global chain state Sol; its FindFront call runs at every count, kept or
// not, as the window's redraw does.
std::vector<long double> Redraw(std::int32_t run, std::int32_t count)
{
    std::vector<long double> row{static_cast<long double>(run), static_cast<long double>(count), Sol.Time,
                                 Sol.Driving ? 1.0L : 0.0L};
    row.push_back(FindFront());
    const long double kinetic = KineticEnergy();
    const long double potential = PotentialEnergy();
    const long double spring = SpringEnergy();
    // The total adds kinetic and potential first, then spring, which fixes its rounding.
    row.insert(row.end(), {kinetic, potential, spring, (kinetic + potential) + spring});
    row.insert(row.end(), Sol.Phi.begin(), Sol.Phi.end());
    row.insert(row.end(), Sol.Omega.begin(), Sol.Omega.end());
    return row;
}

} // namespace

Replay ReplayRuns(const ChainParams& params, Way way, std::int32_t length, std::int32_t every, std::int32_t runs)
{
    // Clears K so the first run starts from the stage arrays a new process has.
    K = {};
    Replay replay;
    for (std::int32_t run = 1; run <= runs; ++run) {
        InitChain(params);
        std::int32_t count = 0;
        int step = 0;
        try {
            // Count runs from 0 to length inclusive; count 0 only records the state InitChain
            // left.
            for (; count <= length; ++count) {
                if (count > 0 && way == Way::Timer) {
                    for (step = 1; step <= 300; ++step) {
                        StepRK();
                        if (!Sol.Driving)
                            FindFront();
                    }
                } else if (count > 0) {
                    StepRK();
                }
                // Reset here so that a fault raised in Redraw reports step 0.
                step = 0;
                std::vector<long double> row = Redraw(run, count);
                // With length 5 and every 2, counts 0, 2, 4 and 5 are kept.
                if (count % every == 0 || count == length)
                    replay.Rows.push_back(std::move(row));
            }
        } catch (const FloatingPointError& e) {
            replay.Fault = e.what();
            replay.FaultCount = count;
            replay.FaultStep = step;
            // A fault also skips every later run.
            return replay;
        }
    }
    return replay;
}

} // namespace soliton
