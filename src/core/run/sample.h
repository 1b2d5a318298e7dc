#pragma once

#include <cstdint>
#include <optional>

namespace soliton {

// How the chain is advanced between two samples of a run.
enum class Advance {
    Ticks, // as the window's timer: a tick of steps, then the redraw's front refresh
    Steps, // as the Step command: one step, then the redraw's front refresh
    Time,  // ticks until a simulated time is reached; the last tick may be short
};

// What a run tells of the row after its reset and after each tick or step,
// besides its angles and angular velocities.
struct Sample {
    std::int32_t Run = 0;        // 1 for the first run
    std::int32_t Count = 0;      // ticks or steps since the reset
    long double Time = 0;        // s
    bool Driving = false;        // the first pendulum is driven
    std::int32_t Front = 0;      // index of the front pendulum
    long double Kinetic = 0;     // J
    long double Potential = 0;   // J
    long double Spring = 0;      // J
    long double Total = 0;       // (Kinetic + Potential) + Spring, J
    std::optional<double> KinkPosition; // leading kink, m; none without a kink
    std::optional<double> KinkSpeed;    // leading kink, m/s; none until fitted
    int Charge = 0;                     // net topological charge of the row
};

} // namespace soliton
