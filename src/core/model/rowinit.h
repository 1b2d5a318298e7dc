#pragma once

#include "model/chain.h"
#include "model/fpfault.h"

#include <cstdint>
#include <vector>

namespace soliton {

// A row's start from its parameters, written once for both engines: Row is
// Soliton or the double engine's DoubleRow, Real its number type, p the
// parameters in that type (ChainParams itself, or DoubleParams), params the
// typed ones (their count already checked). Every pendulum at rest hanging
// down except the first, which turns at p.AngularVelocity and is driven; the
// time 0. sizeAside(n) sizes the engine's own arrays for n pendulums without
// touching them and returns what puts them in place, which cannot fail.
//
// Throws FloatingPointError for a zero spacing, and whatever sizeAside
// throws; a call that throws changes nothing.
template <class Real, class Row, class Params, class SizeAside>
void InitRow(Row& row, const Params& p, const ChainParams& params, SizeAside&& sizeAside)
{
    ClearFloatingPointFaults();
    const Real springK = p.Prestression / p.Spacing;
    CheckFloatingPointFaultsAfter(springK);

    const std::size_t n = static_cast<std::size_t>(params.Count);
    std::vector<Real> phi(n, Real(0));
    std::vector<Real> omega(n, Real(0));
    omega[0] = p.AngularVelocity;
    auto commit = sizeAside(n);

    // Nothing below can fail.
    commit();
    row.N = params.Count;
    row.ArmLength = p.ArmLength;
    row.CMPos = p.CMPos;
    row.Inertia = p.Inertia;
    row.SpringK = springK;
    row.Spacing = p.Spacing;
    row.Mass = p.Mass;
    row.InnerRadius = p.InnerRadius;
    row.Mu = p.Mu;
    row.Dt = p.Dt;
    row.Time = 0;
    row.G = static_cast<Real>(Gravity);
    row.MaxAngle = params.MaxAngle;
    row.UseMaxAngle = params.UseMaxAngle;
    row.Driving = true;
    row.Phi.swap(phi);
    row.Omega.swap(omega);
}

} // namespace soliton
