#pragma once

#include <cstdint>
#include <optional>

namespace soliton {

// One row of the kink tracker's course, as the analysis window took it after
// a Reset, a tick, a Step or a change of the row: what a row of soliton-run's
// course with --kinks holds.
struct KinkCourseRow {
    std::int64_t Steps = 0;       // integration steps since the Reset
    long double Time = 0;         // s
    bool Driving = false;         // the first pendulum is driven
    std::int32_t Front = 0;       // the front pendulum
    long double Kinetic = 0;      // J
    long double Potential = 0;    // J
    long double Spring = 0;       // J
    long double Total = 0;        // (Kinetic + Potential) + Spring, J
    std::optional<double> Position; // the leading kink's, m; none without a kink
    std::optional<double> Speed;    // the leading kink's, m/s; none until fitted
    int Charge = 0;                 // the row's net charge
};

} // namespace soliton
