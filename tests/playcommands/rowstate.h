#pragma once

#include "model/engine.h"

#include <cstdint>
#include <vector>

// Everything a step carries from one step to the next, compared as values:
// the angles, the angular velocities, the time and the drive's state.
struct RowState {
    std::vector<long double> Angles;
    std::vector<long double> Velocities;
    long double Time = 0;
    bool Driving = false;

    explicit RowState(const Engine& engine) : Time(engine.Time()), Driving(engine.Driving())
    {
        for (std::int32_t i = 0; i < engine.Count(); ++i) {
            Angles.push_back(engine.Angle(i));
            Velocities.push_back(engine.AngularVelocity(i));
        }
    }

    bool operator==(const RowState&) const = default;
};
