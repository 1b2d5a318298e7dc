#pragma once

#include "bench/start_states.h"

#include <span>
#include <vector>

namespace soliton {

// The floor under a step: the 4 (2N - 1) extended sines of its four Accel
// evaluations, one per pendulum and one per band, and nothing else. Their
// cost depends on their arguments (large angles take the library's slow
// path, small band differences its fast one), so the bound is measured on
// the arguments of a real step.

// The sine arguments of the step taken from start, in the order Accel forms
// them: for each of the four evaluations and each pendulum i, the band ahead
// P[i] - P[i+1] (none for the last pendulum), then the angle P[i]. The first
// 2N - 1 are those of the evaluation at the start of the step. Leaves the
// model's globals as that step left them.
std::vector<long double> StepSineArguments(const ModelSnapshot& start);

// Writes the sine of each argument to out, which has at least as many
// elements: the calls themselves, and nothing else.
void Sines(std::span<const long double> arguments, std::span<long double> out);

} // namespace soliton
