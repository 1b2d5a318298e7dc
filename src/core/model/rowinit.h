#pragma once

#include "model/chain.h"
#include "model/ends.h"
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

// Puts a row's start as its ends have it: a first pendulum not driven at
// rest, out of the drive, and fixed ends at rest. Does nothing to a row of
// the reference's ends, or to no row.
template <class Row>
void TakeEnds(Row& row, const Ends& ends)
{
    if (row.N < 2 || ends == DefaultEnds)
        return;
    if (!DrivenFirst(ends) && row.Driving) {
        row.Driving = false;
        row.Omega[0] = 0;
    }
    for (std::int32_t i : {0, row.N - 1})
        if (HeldAtRest(ends, i, row.N))
            row.Omega[static_cast<std::size_t>(i)] = 0;
}

} // namespace soliton
