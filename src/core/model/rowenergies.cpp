/*
 * Sums an engine's three energies as (Kinetic + Potential) + Spring, clearing the flags after the
 * energy calls so the check sees only the sum.
 */
#include "model/rowenergies.h"

#include "model/fpfault.h"

namespace soliton {

RowEnergies EnergiesOf(const Engine& engine)
{
    RowEnergies energies;
    energies.Kinetic = engine.KineticEnergy();
    energies.Potential = engine.PotentialEnergy();
    energies.Spring = engine.SpringEnergy();
    ClearFloatingPointFaults();
    energies.Total = (energies.Kinetic + energies.Potential) + energies.Spring;
    CheckFloatingPointFaultsAfter(energies.Total);
    return energies;
}

} // namespace soliton
