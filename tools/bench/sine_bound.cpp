/*
 * Gathers the sine arguments that one reference step forms from a restored snapshot, and evaluates
 * plain sines over such arguments for timing.
 */
#include "bench/sine_bound.h"

#include <cmath>
#include <cstddef>

namespace soliton {

std::vector<long double> StepSineArguments(const ModelSnapshot& start)
{
    start.Restore();
    // Copied before the step, because StepRK overwrites Sol.Phi.
    const std::vector<long double> phi = Sol.Phi;
    StepRK();

    const std::size_t n = phi.size();
    std::vector<long double> arguments;
    // Four evaluations of 2n - 1 sines each: for n = 3 that is 20.
    arguments.reserve(4 * (2 * n - 1));
    // The first evaluation uses the starting angles, and the other three use the stage positions
    // StepRK left in K[0..2].
    const std::vector<long double>* stageAngles[] = {&phi, &K[0].Pos, &K[1].Pos, &K[2].Pos};
    for (const std::vector<long double>* p : stageAngles) {
        const std::vector<long double>& angles = *p;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 1 < n)
                arguments.push_back(angles[i] - angles[i + 1]);
            arguments.push_back(angles[i]);
        }
    }
    return arguments;
}

void Sines(std::span<const long double> arguments, std::span<long double> out)
{
    for (std::size_t k = 0; k < arguments.size(); ++k)
        out[k] = std::sin(arguments[k]);
}

} // namespace soliton
