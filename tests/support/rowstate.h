#pragma once

#include "model/engine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soliton {

// What a step carries from one step to the next, to compare bit for bit: the
// angles, the angular velocities, the time and the drive's state. Without the
// remembered front, for a row the window has drawn (a drawing searches the
// front) against one stepped alone.
struct MotionState {
    std::vector<long double> Angles;
    std::vector<long double> Velocities;
    long double Time = 0;
    bool Driving = false;

    explicit MotionState(const Engine& engine)
        : Angles(static_cast<std::size_t>(engine.Count())), Velocities(Angles.size()), Time(engine.Time()),
          Driving(engine.Driving())
    {
        engine.ReadRow(Angles, Velocities);
    }

    bool operator==(const MotionState&) const = default;
};

// Everything an engine hands out of its row: its motion and the remembered front.
struct RowState : MotionState {
    std::int32_t Front = 0;

    explicit RowState(const Engine& engine) : MotionState(engine), Front(engine.Front()) {}

    bool operator==(const RowState&) const = default;
};

} // namespace soliton
