/*
 * Puts the process-wide extended chain (Sol, FrontIndex, StepRK, FindFront and the energy
 * functions) behind the Engine interface. Every ExtendedEngine reads and writes that one global
 * state, so two of them share a single row. Init must build the chain before the other calls mean
 * anything.
 */
#include "extendedengine.h"

#include "energy.h"
#include "front.h"
#include "step.h"

#include <stdexcept>
#include <string>

void ExtendedEngine::Init(const ChainParams& params)
{
    InitChain(params);
    // params_ is set only after InitChain returns, so a throw from it leaves the stored parameters
    // unchanged.
    params_ = params;
}

std::int32_t ExtendedEngine::Count() const
{
    return Sol.N;
}

void ExtendedEngine::Step()
{
    StepRK();
}

std::int32_t ExtendedEngine::FindFront()
{
    // The global scope is named because an unqualified FindFront here would find this member.
    return ::FindFront();
}

std::int32_t ExtendedEngine::Front() const
{
    return FrontIndex;
}

long double ExtendedEngine::Time() const
{
    return Sol.Time;
}

bool ExtendedEngine::Driving() const
{
    return Sol.Driving;
}

long double ExtendedEngine::Angle(std::int32_t i) const
{
    // i must lie in [0, Count()): unlike SetPendulum, this does no bounds check.
    return Sol.Phi[static_cast<std::size_t>(i)];
}

long double ExtendedEngine::AngularVelocity(std::int32_t i) const
{
    return Sol.Omega[static_cast<std::size_t>(i)];
}

void ExtendedEngine::SetPendulum(std::int32_t i, long double angle, long double angularVelocity)
{
    // The bounds check comes before either write, so a bad index changes nothing.
    if (i < 0 || i >= Sol.N)
        throw std::out_of_range("There is no pendulum " + std::to_string(i) + " in a row of " + std::to_string(Sol.N));
    Sol.Phi[static_cast<std::size_t>(i)] = angle;
    Sol.Omega[static_cast<std::size_t>(i)] = angularVelocity;
}

long double ExtendedEngine::KineticEnergy() const
{
    return ::KineticEnergy();
}

long double ExtendedEngine::PotentialEnergy() const
{
    return ::PotentialEnergy();
}

long double ExtendedEngine::SpringEnergy() const
{
    return ::SpringEnergy();
}
