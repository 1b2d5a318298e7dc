#pragma once

#include "model/engine.h"
#include "tests/support/rowstate.h"
#include "text/parameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace soliton {

// The window's default chain with count pendulums whose first is driven at
// angularVelocity (rad/s): 0 leaves the whole row at rest, the first pendulum
// held still by a drive that turns it at 0.
inline ChainParams PlayParams(std::int32_t count, long double angularVelocity)
{
    ChainParams params = DefaultChainParams();
    params.Count = count;
    params.AngularVelocity = angularVelocity;
    return params;
}

// The angles of the row, for the kink finder.
inline std::vector<long double> Angles(const Engine& engine)
{
    return RowState(engine).Angles;
}

} // namespace soliton
