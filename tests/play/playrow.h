#pragma once

#include "model/engine.h"
#include "text/parameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// Everything a step carries from one step to the next, compared bit for bit.
struct RowState {
    std::vector<long double> Angles;
    std::vector<long double> Velocities;
    long double Time = 0;
    bool Driving = false;
    std::int32_t Front = 0;

    explicit RowState(const Engine& engine)
        : Time(engine.Time()), Driving(engine.Driving()), Front(engine.Front())
    {
        for (std::int32_t i = 0; i < engine.Count(); ++i) {
            Angles.push_back(engine.Angle(i));
            Velocities.push_back(engine.AngularVelocity(i));
        }
    }

    bool operator==(const RowState&) const = default;
};

// The angles of the row, for the kink finder.
inline std::vector<long double> Angles(const Engine& engine)
{
    return RowState(engine).Angles;
}
