#pragma once

#include "model/engine.h"

namespace soliton {

// The three energies of a row and their total, J.
struct RowEnergies {
    long double Kinetic = 0;
    long double Potential = 0;
    long double Spring = 0;
    long double Total = 0; // (Kinetic + Potential) + Spring, summed in that order
};

// The energies of engine's row; throws FloatingPointError for a total whose
// sum faults, as each energy does for its own.
RowEnergies EnergiesOf(const Engine& engine);

} // namespace soliton
