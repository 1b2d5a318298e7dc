#pragma once

namespace soliton {

// Registers the benchmarks of the model: the sine bound, Accel, StepRK, one
// timer tick and FindFront, on the start states and row lengths that matter.
void RegisterModelCases();

} // namespace soliton
