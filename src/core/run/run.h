#pragma once

#include "model/engine.h"
#include "run/plan.h"
#include "run/receiver.h"
#include "run/sample.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace soliton {

// The model refused to build the chain from the parameters given.
class ChainRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds engine's row from params; throws ChainRefused, with the model's
// message, for parameters the model refuses.
void BuildChain(Engine& engine, const ChainParams& params);

// Puts starts on the row just built, in order, for the ends of its
// parameters: the start of every reset, the run's and the window's.
void PutStarts(Engine& engine, const std::vector<StartState>& starts);

// Puts the saved state back in engine; throws ChainRefused, with the
// model's message, for a state the engine refuses.
void RestoreChain(Engine& engine, const EngineState& state);

// The call a run is in, to say where a fault came.
enum class RunCall {
    Step,      // an integration step, or a receiver's work after it
    StepFront, // the front search after a step within a tick
    Front,     // the front search of a sample
    Energies,  // the energies of a sample, or a receiver's work on it
};

// Where a run is: the call, the run (1 for the first), the tick or step
// since its reset (0 for its first sample) and the step within the tick.
struct RunPlace {
    RunCall Call = RunCall::Front;
    Advance Mode = Advance::Ticks;
    std::int32_t Run = 0;
    std::int32_t Count = 0;
    std::int32_t Step = 0;
};

// Where place is, as "in step 17 of tick 3 of run 1" or "in the energies
// after the reset of run 1".
std::string DescribePlace(const RunPlace& place);

// A floating-point fault stopped a run. The message is the fault's followed
// by where it came (DescribePlace).
class RunFault : public std::runtime_error {
public:
    RunFault(const std::string& fault, const RunPlace& place);

    const std::string& Fault() const { return fault; }
    const RunPlace& Place() const { return place; }

private:
    std::string fault;
    RunPlace place;
};

// Carries out the run of a plan on an engine (one of the plan's Precision:
// the extended one works in the process's one chain), handing each step and
// each sample to the receivers, in order:
//
//   for each run r of plan.Runs:
//       reset: the row built from plan.Params (BuildChain) and stepped by
//              plan.Method, or the state plan.Start put back
//              (RestoreChain), the kinks placed, every receiver's Started(r)
//       sample 0
//       for each count of plan.Length, or until the simulated time is
//       within half a step of plan.EndTime (Advance::Time):
//           a tick (plan.TickSteps steps, each followed by the front search
//           once the drive is off; in time mode the last tick ends at that
//           time) or one step; before each step, the first
//           pendulum driven again when a time of plan.DriveAgainTimes is due
//           (within half a step, so a time on a step boundary is not missed
//           by rounding); after each, every receiver's AfterStep
//           a sample: the front found once, then the three energies
//
// Every sample is formed, also where no receiver keeps it, so that a run
// faults exactly where the window's redraw would. The window, which builds
// its row and draws it itself, runs its ticks and steps through TickStep and
// LoneStep.
class Run {
public:
    Run(Engine& engine, const RunPlan& plan, std::vector<Receiver*> receivers = {});

    // Every run of the plan. Throws ChainRefused when the model refuses the
    // parameters or the scheme cannot step them, before that run's first receiver call, and RunFault for a
    // floating-point fault during a run, at the place it came; what a
    // receiver or a placement throws passes as it is.
    void CarryOut();

    // One run from the row as the engine holds it, without a reset: the
    // engine's row, scheme and time stay as they are and no receiver is told
    // Started; sample 0 is the row as found, then the ticks, steps or time of
    // the plan as CarryOut runs them (a time to reach counts from time 0, so
    // a row already there takes no step), and the drives again of the plan,
    // every one still to come (one due at the row's time is taken before
    // its first step, as it would have been had the run gone on; the caller
    // leaves out those already taken). The row stays where the run stopped: after
    // the last step, or after the step where a receiver's exception or a
    // fault ended it. Throws as CarryOut does.
    void CarryOn();

    // Step k (1 to the tick's steps) of a tick: the drive again when due, the
    // step, the receivers' AfterStep, then the front search once the drive
    // is off.
    void TickStep(std::int32_t k);

    // A step on its own, as the Step command takes it: the drive again when
    // due, the step, the receivers' AfterStep (k = 1); no front search.
    void LoneStep();

    // Where the run is, or was when it stopped.
    const RunPlace& Place() const { return place; }

private:
    void Reset();
    void Proceed();
    bool Continues() const;
    bool TimeReached() const;
    void Tick();
    void DriveAgainWhenDue();
    void StepWithReceivers(std::int32_t k);
    void Record();

    Engine& engine;
    const RunPlan& plan;
    std::vector<Receiver*> receivers;
    std::size_t nextDriveAgain = 0; // index of the next time of plan.DriveAgainTimes
    // The row's angles and angular velocities, read from the engine for the
    // samples a receiver asks them for.
    std::vector<long double> angles;
    std::vector<long double> velocities;
    RunPlace place;
};

} // namespace soliton
