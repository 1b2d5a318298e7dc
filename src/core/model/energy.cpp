#include "model/energy.h"

#include "model/chain.h"
#include "model/fpfault.h"

#include <cmath>

namespace soliton {

long double KineticEnergy()
{
    ClearFloatingPointFaults();
    long double sum = 0;
    for (int i = 0; i < Sol.N; ++i)
        sum = sum + ((Sol.Inertia * 0.5L) * Sol.Omega[i]) * Sol.Omega[i];
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

long double PotentialEnergy()
{
    ClearFloatingPointFaults();
    long double sum = 0;
    for (int i = 0; i < Sol.N; ++i)
        sum = sum + (((1 - std::cos(Sol.Phi[i])) * Sol.CMPos) * Sol.Mass) * Sol.G;
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

long double SpringEnergy()
{
    ClearFloatingPointFaults();
    long double sum = 0;
    for (int i = 0; i + 1 < Sol.N; ++i)
        sum = sum + (1 - std::cos(Sol.Phi[i] - Sol.Phi[i + 1])) * ((Sol.SpringK * Sol.ArmLength) * Sol.ArmLength);
    CheckFloatingPointFaultsAfter(sum);
    return sum;
}

} // namespace soliton
