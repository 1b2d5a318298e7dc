#pragma once

namespace soliton {

// Registers the cases of the two engines against each other, of threads and
// of the SIMD sine libraries; the window (DrawingWindow) must exist when the
// cases that draw run.
void RegisterEngineCases();

} // namespace soliton
