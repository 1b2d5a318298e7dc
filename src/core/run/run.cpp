/*
 * Drives a plan's runs on an engine. CarryOut rebuilds or restores the row for each run (Reset)
 * and then calls Proceed; CarryOn goes straight to Proceed. Proceed takes sample 0 and then each
 * tick or lone step, each followed by Record's sample. Before each engine call the place member is
 * updated, so a FloatingPointError caught in Proceed becomes a RunFault naming the call, run,
 * count and step. nextDriveAgain walks plan.DriveAgainTimes as DriveAgainWhenDue takes the due
 * times, and each step passes the times still to come to the receivers.
 */
#include "run/run.h"

#include "model/fpfault.h"
#include "model/scheme.h"

#include <span>
#include <stdexcept>
#include <utility>

namespace soliton {

namespace {

// Carries out build, the model's refusal of the row it builds thrown as
// ChainRefused with the model's message.
template <class Build>
void RefusedAsChain(Build&& build)
{
    // Only these three exception types become ChainRefused; anything else build throws passes
    // unchanged.
    try {
        build();
    } catch (const std::invalid_argument& e) {
        throw ChainRefused(e.what());
    } catch (const std::length_error& e) {
        throw ChainRefused(e.what());
    } catch (const FloatingPointError& e) {
        // A floating-point fault while building is reported as the band coupling failing to form,
        // with the fault's own text appended.
        throw ChainRefused(std::string("The band coupling, prestression / spacing, cannot be formed: ") + e.what());
    }
}

} // namespace

void BuildChain(Engine& engine, const ChainParams& params)
{
    RefusedAsChain([&] { engine.Init(params); });
}

void PutStarts(Engine& engine, const std::vector<StartState>& starts)
{
    // The row's ends are read again for each start, and the starts are applied in the order given.
    for (const StartState& start : starts)
        ApplyStart(engine, EndsOfRow(engine.CurrentEnds()), start);
}

void RestoreChain(Engine& engine, const EngineState& state)
{
    RefusedAsChain([&] { engine.RestoreState(state); });
}

// Example: Call Step, Mode Ticks, Run 1, Count 3, Step 17 gives "in step 17 of tick 3 of run 1".
// In Steps mode, Count 5 gives "in step 5 of run 1".
std::string DescribePlace(const RunPlace& place)
{
    const std::string ofRun = " of run " + std::to_string(place.Run);
    const bool ticks = place.Mode != Advance::Steps;
    const std::string stepTaken =
        ticks ? "step " + std::to_string(place.Step) + " of tick " + std::to_string(place.Count) + ofRun
              : "step " + std::to_string(place.Count) + ofRun;
    // Count 0 is the sample taken after the reset. A later sample follows either the end of a tick
    // or a lone step.
    const std::string redraw = place.Count == 0 ? "after the reset" + ofRun
                               : ticks          ? "at the end of tick " + std::to_string(place.Count) + ofRun
                                                : "after " + stepTaken;
    switch (place.Call) {
    case RunCall::Step:
        return "in " + stepTaken;
    case RunCall::StepFront:
        return "in the front search after " + stepTaken;
    case RunCall::Front:
        return "in the front search " + redraw;
    case RunCall::Energies:
        return "in the energies " + redraw;
    }
    // Reached only for a Call outside the four enumerators, and yields an empty text.
    return {};
}

RunFault::RunFault(const std::string& fault, const RunPlace& place)
    : std::runtime_error(fault + " " + DescribePlace(place)), fault(fault), place(place)
{
}

Run::Run(Engine& engine, const RunPlan& plan, std::vector<Receiver*> receivers)
    : engine(engine), plan(plan), receivers(std::move(receivers))
{
    // Mode is copied once so that DescribePlace can tell ticks from lone steps for the whole run.
    place.Mode = plan.Mode;
}

void Run::CarryOut()
{
    for (place.Run = 1; place.Run <= plan.Runs; ++place.Run) {
        // Count and Step restart for every run, so place describes this run and not the last one.
        place.Count = 0;
        place.Step = 0;
        Reset();
        Proceed();
    }
}

void Run::CarryOn()
{
    place.Run = 1;
    place.Count = 0;
    place.Step = 0;
    // Starting at the plan's first time leaves every drive again in the plan still to come. Any
    // times already due at the row's time are taken together before the first step.
    nextDriveAgain = 0;
    Proceed();
}

// Sample 0, then the plan's ticks or steps, each followed by its sample.
void Run::Proceed()
{
    // Only floating-point faults are wrapped; a receiver's exception passes as it is.
    try {
        Record();
        // Count advances before Continues is tested, so in Ticks or Steps mode counts 1 to Length
        // run (Length 0 gives only sample 0). In Time mode Length is ignored.
        for (place.Count = 1; Continues(); ++place.Count) {
            if (plan.Mode == Advance::Steps)
                LoneStep();
            else
                Tick();
            Record();
        }
    } catch (const FloatingPointError& e) {
        throw RunFault(e.what(), place);
    }
}

void Run::Reset()
{
    // A restored state takes no starts, but the kinks are placed in either case.
    if (plan.Start) {
        RestoreChain(engine, *plan.Start);
    } else {
        // The reference scheme steps every row, so the row is built under it
        // and the plan's scheme and ends chosen afterwards: a scheme the
        // engine kept from an earlier row never refuses this one.
        try {
            // The scheme and ends are checked against the parameters before the engine is changed.
            CheckScheme(plan.Method, plan.Params);
            CheckEnds(plan.Ends, plan.Params);
        } catch (const std::invalid_argument& e) {
            throw ChainRefused(e.what());
        }
        engine.SetScheme(Scheme{});
        engine.SetEnds(DefaultEnds);
        BuildChain(engine, plan.Params);
        engine.SetScheme(plan.Method);
        engine.SetEnds(plan.Ends);
        // The starts and placements were checked against these parameters.
        PutStarts(engine, plan.Starts);
    }
    // Kinks go in after the starts or the restored state, and Started comes last, once the row is
    // complete.
    for (const KinkPlacement& placement : plan.Placements)
        InsertKink(engine, placement);
    // Every run takes all of the plan's drive-again times again.
    nextDriveAgain = 0;
    for (Receiver* receiver : receivers)
        receiver->Started(engine, place.Run);
}

bool Run::Continues() const
{
    if (plan.Mode == Advance::Time)
        return !TimeReached();
    return place.Count <= plan.Length;
}

bool Run::TimeReached() const
{
    return soliton::TimeReached(plan, engine.Time());
}

// The window's timer tick without its drawing; a run to a simulated time
// ends its last tick early once the time is reached.
void Run::Tick()
{
    // Time is tested before each step. Example: with TickSteps 10 and the time reached after 4
    // steps, the tick takes 4 steps. Continues has already checked the time, so each tick takes at
    // least one step.
    for (std::int32_t k = 1; k <= plan.TickSteps; ++k) {
        if (plan.Mode == Advance::Time && TimeReached())
            return;
        TickStep(k);
    }
}

void Run::TickStep(std::int32_t k)
{
    // Step is set so that a fault names the step within the tick. LoneStep leaves it untouched,
    // because DescribePlace uses Count in Steps mode.
    place.Step = k;
    StepWithReceivers(k);
    // The search follows the receivers' AfterStep and is skipped while the first pendulum is
    // driven.
    if (!engine.Driving()) {
        place.Call = RunCall::StepFront;
        engine.FindFront();
    }
}

void Run::LoneStep()
{
    StepWithReceivers(1);
}

void Run::StepWithReceivers(std::int32_t k)
{
    place.Call = RunCall::Step;
    // The drive again comes before StepTaken is formed, so WasDriving includes a drive started at
    // this step.
    DriveAgainWhenDue();
    // The span begins after the times just taken. Example: times {1.0, 2.0} with the first taken
    // at t = 1.0 give {2.0}.
    const StepTaken step{k, engine.Driving(), std::span<const long double>(plan.DriveAgainTimes).subspan(nextDriveAgain)};
    engine.Step();
    for (Receiver* receiver : receivers)
        receiver->AfterStep(engine, step);
}

void Run::DriveAgainWhenDue()
{
    const std::vector<long double>& times = plan.DriveAgainTimes;
    bool due = false;
    // Half a step of slack: with Dt 0.01, a time of 0.995 is due for the drive at 1.0. Several due
    // times are all consumed, but they give a single DriveAgain. Times must be ascending, because
    // the loop stops at the first one not yet due.
    while (nextDriveAgain < times.size() && engine.Time() >= times[nextDriveAgain] - engine.Params().Dt / 2) {
        due = true;
        ++nextDriveAgain;
    }
    if (due)
        engine.DriveAgain();
}

void Run::Record()
{
    Sample sample;
    sample.Run = place.Run;
    sample.Count = place.Count;
    sample.Time = engine.Time();
    sample.Driving = engine.Driving();
    // Call is set before each part so that a fault names the front search or the energies.
    place.Call = RunCall::Front;
    sample.Front = engine.FindFront();
    place.Call = RunCall::Energies;
    sample.Kinetic = engine.KineticEnergy();
    sample.Potential = engine.PotentialEnergy();
    sample.Spring = engine.SpringEnergy();
    // The flags are cleared just before the total, so the check that follows judges the additions
    // and their result.
    ClearFloatingPointFaults();
    sample.Total = (sample.Kinetic + sample.Potential) + sample.Spring;
    CheckFloatingPointFaultsAfter(sample.Total);

    bool wanted = false;
    // Once one receiver wants the row, the remaining receivers' WantsRow is not called. The row is
    // read once and shared by all receivers.
    for (const Receiver* receiver : receivers)
        wanted = wanted || receiver->WantsRow(sample);
    if (wanted) {
        // The vectors are members, so their storage is reused from sample to sample.
        const auto n = static_cast<std::size_t>(engine.Count());
        angles.resize(n);
        velocities.resize(n);
        engine.ReadRow(angles, velocities);
    }
    // A receiver that did not ask still gets the row if another receiver asked for it.
    const SampleRow row = wanted ? SampleRow{angles, velocities} : SampleRow{};
    for (Receiver* receiver : receivers)
        receiver->Receive(sample, row);
}

} // namespace soliton
