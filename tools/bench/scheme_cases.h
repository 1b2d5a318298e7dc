#pragma once

namespace soliton {

// Registers the cases of the integrators beside the reference step: each
// one's step against its own sines in both engines, and the cost of a
// simulated second of the default chain at the time step each needs.
void RegisterSchemeCases();

} // namespace soliton
