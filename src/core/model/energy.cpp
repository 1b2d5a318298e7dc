/*
 * Sums the kinetic, gravitational and band energies of a Soliton row term by term in long double.
 * Each sum is bracketed by clearing and then checking the floating-point fault flags, so a fault
 * inside it is reported. The argument-free forms apply the same sums to the process-wide Sol.
 */
#include "model/energy.h"

#include "model/chain.h"
#include "model/fpfault.h"

#include <cmath>

namespace soliton {

long double KineticEnergy(const Soliton& sol)
{
    ClearFloatingPointFaults();
    long double sum = 0;
    for (int i = 0; i < sol.N; ++i)
        sum = sum + ((sol.Inertia * 0.5L) * sol.Omega[i]) * sol.Omega[i];
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

long double PotentialEnergy(const Soliton& sol)
{
    ClearFloatingPointFaults();
    long double sum = 0;
    for (int i = 0; i < sol.N; ++i)
        sum = sum + (((1 - std::cos(sol.Phi[i])) * sol.CMPos) * sol.Mass) * sol.G;
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

long double SpringEnergy(const Soliton& sol)
{
    ClearFloatingPointFaults();
    long double sum = 0;
    // Bands join neighbours only, so N pendulums give N - 1 terms, and a ring's closing band is
    // not counted here.
    for (int i = 0; i + 1 < sol.N; ++i)
        sum = sum + (1 - std::cos(sol.Phi[i] - sol.Phi[i + 1])) * ((sol.SpringK * sol.ArmLength) * sol.ArmLength);
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

long double KineticEnergy()
{
    return KineticEnergy(Sol);
}

long double PotentialEnergy()
{
    return PotentialEnergy(Sol);
}

long double SpringEnergy()
{
    return SpringEnergy(Sol);
}

} // namespace soliton
