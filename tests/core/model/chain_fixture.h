#pragma once

#include "model/chain.h"
#include "model/front.h"
#include "model/step.h"

#include <gtest/gtest.h>

namespace soliton {

// The window's default parameters.
inline ChainParams DefaultParams()
{
    ChainParams p;
    p.Count = 22;
    p.ArmLength = 0.34L;
    p.CMPos = 0.17L;
    p.Inertia = 0.004875L;
    p.Mass = 0.54L;
    p.Spacing = 0.047L;
    p.Prestression = 3.7L;
    p.Scale = 300;
    p.Dt = 0.0001L;
    p.Mu = 0;
    p.InnerRadius = 0.02L;
    p.AngularVelocity = 1;
    p.MaxAngle = 6.28L;
    p.UseMaxAngle = false;
    return p;
}

// Every test starts from a process that has never built a chain: Sol empty,
// K sized to nothing, FrontIndex 0, as at program start.
class FreshModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sol = Soliton{};
        K = {};
        FrontIndex = 0;
    }
};

} // namespace soliton
