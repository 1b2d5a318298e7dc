#pragma once

#include "model/chain.h"
#include "model/engine.h"
#include "model/scheme.h"
#include "play/kinkinsert.h"
#include "run/sample.h"
#include "start/startstate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace soliton {

// Integration steps in a tick of a run that is not animated (soliton-run's
// --ticks, the summaries and sweeps): those of the window's tick at its
// default speed and the default time step, 300, whatever the run's own dt.
std::int32_t CourseTickSteps();

// Everything that describes a run, from the row it starts with to its end:
//  - the engine and the parameters the row is built from at each reset;
//  - the start: the row of the reset, or a saved state put back; the start
//    states put on a row built afresh; then the kinks placed;
//  - the events at simulated times (the first pendulum driven again);
//  - the integrator and drive the engine steps with;
//  - the ends of the row;
//  - the length, in ticks, steps or simulated time, and the steps a tick holds.
// The front is searched as the window's redraw does: after every step of a
// tick that ends with the drive off, and once for each sample.
struct RunPlan {
    soliton::Precision Precision = soliton::Precision::Extended; // the engine that advances the row
    ChainParams Params;                        // the row, built afresh at every reset
    Scheme Method;                             // set on the engine at every reset
    soliton::Ends Ends = DefaultEnds;                 // set on the engine at every reset, before the kinks
    std::vector<StartState> Starts;            // put on the row after each reset, in order, before the kinks
    // A saved state to start each run from instead of the row built from
    // Params; Params and Method are then its own.
    std::shared_ptr<const EngineState> Start;
    std::vector<KinkPlacement> Placements;     // added to the row after each reset, in order
    std::vector<long double> DriveAgainTimes;  // s, ascending: drive again before the first step at or after each
    Advance Mode = Advance::Ticks;             // what one count of Length is
    std::int32_t Length = 0;                   // ticks or steps per run (Ticks, Steps)
    long double EndTime = 0;                   // s, the simulated time a run reaches (Time)
    std::int32_t TickSteps = CourseTickSteps(); // integration steps in a tick
    std::int32_t Runs = 1;                     // runs, each after a reset of the same engine
};

// Whether a run of plan ends at the time given (s): for Advance::Time, once
// it is within half a step of plan.EndTime. The time is a running sum of dt,
// so the end is the step boundary rounding neither adds nor drops a step at.
bool TimeReached(const RunPlan& plan, long double time);

// Whether time (s) has reached target (s), by the same rule, for steps of dt.
bool TimeReached(long double target, long double dt, long double time);

// Whether sample is the last of its run.
bool IsLastSample(const RunPlan& plan, const Sample& sample);

// The ticks or steps a run of plan takes: plan.Length, or for Advance::Time
// the ticks that reach plan.EndTime by steps of plan.Params.Dt from the
// start's time (0, or the saved state's), as the
// quotient gives them (rounding of the running sum aside). At least 0; more
// than an int32 holds for a time so far that its ticks cannot be counted.
std::int64_t PlannedCounts(const RunPlan& plan);

} // namespace soliton
