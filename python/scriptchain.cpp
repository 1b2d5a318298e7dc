/*
 * Keeps one row of pendulums alive across script calls. The constructor runs the runner's own plan
 * with zero steps to build the row and place its kinks. Each Carry then makes a fresh plan from
 * the options and continues the same engine from where it stands. The chain's own receivers
 * (pending drives, kink tracking, summary, blow-up watch) see every stretch. Every call here that
 * changes the row tells the blow-up watch that energy was added and refreshes the double copy that
 * Python's stable arrays view.
 */
#include "python/scriptchain.h"

#include "analysis/theory.h"
#include "run/run.h"
#include "runner/playoptions.h"
#include "runner/startoptions.h"

#include <utility>

namespace soliton {

// The initialisers bind pendingTracking to pendingDrives and tracking to tracker, so both targets
// must stay declared before them in the class. doubleEngine is null when the engine is not a
// DoubleEngine.
ScriptChain::ScriptChain(const RunOptions& options)
    : options(options), engine(MakeEngine(options.Precision)), doubleEngine(dynamic_cast<DoubleEngine*>(engine.get())),
      pendingDrives(options.Play.DriveAgainTimes), pendingTracking(pendingDrives),
      tracker(KinkSpeedLimit(options.Params)), tracking(tracker, static_cast<double>(options.Params.Spacing)),
      kinkFigures(options.Params, options.Ends.Ring), summaryReceiver(summary, kinkFigures), blowUp(options.Params)
{
    summary.Params = options.Params;
    summary.Method = options.Method;
    summary.Ends = options.Ends;
    summary.Start = StartColumn(options);
    // The runner's own reset: a plan of no length, carried out once, builds
    // the row and places the kinks exactly as a run of soliton-run starts.
    RunPlan plan = PlanOf(this->options);
    plan.Mode = Advance::Steps;
    plan.Length = 0;
    plan.Runs = 1;
    // The drives again are left out of the build run and kept in pendingDrives, so the first Carry
    // hands them to its plan.
    plan.DriveAgainTimes.clear();
    std::vector<Receiver*> receivers{&blowUp};
    try {
        Run(*engine, plan, receivers).CarryOut();
    } catch (const ChainRefused& e) {
        // Both a refusal, reworded by RefusalOfChain, and an invalid_argument leave as
        // ChainRefused, which Translate turns into ValueError.
        throw ChainRefused(RefusalOfChain(options, e.what()));
    } catch (const std::invalid_argument& e) {
        throw ChainRefused(e.what());
    }
    // The stable vectors are sized after the run has built the row, so the engine's count is
    // known, for Refresh to fill.
    if (doubleEngine) {
        const auto n = static_cast<std::size_t>(engine->Count());
        stableAngles.resize(n);
        stableVelocities.resize(n);
    }
    Refresh();
}

void ScriptChain::Tracking::Receive(const Sample& sample, const SampleRow& row)
{
    tracker.Add(static_cast<double>(sample.Time), row.Angles, spacing);
}

void ScriptChain::Carry(const Stretch& stretch, std::span<Receiver* const> extra)
{
    RunPlan plan = PlanOf(options);
    // The kinks went in when the chain was built, so placing them again on each stretch would add
    // them twice.
    plan.Placements.clear();
    plan.DriveAgainTimes = pendingDrives;
    plan.Mode = stretch.Mode;
    plan.Length = stretch.Length;
    plan.EndTime = stretch.EndTime;
    plan.Runs = 1;
    // The chain's own receivers come first, so extra, such as a Python callback, sees each step
    // after the tracking and the summary have.
    std::vector<Receiver*> receivers{&pendingTracking, &tracking, &summaryReceiver, &blowUp};
    receivers.insert(receivers.end(), extra.begin(), extra.end());
    try {
        Run(*engine, plan, receivers).CarryOn();
    } catch (const std::exception& e) {
        // On a failure the stable row still follows the engine, and the summary records the error
        // text as the reason the run ended, before the exception is rethrown.
        Refresh();
        summary.Ended = e.what();
        throw;
    }
    Refresh();
    summary.Ended = "ok";
}

void ScriptChain::Refresh()
{
    if (doubleEngine)
        doubleEngine->ReadDoubleRow(stableAngles, stableVelocities);
}

void ScriptChain::WriteRow(std::span<const long double> angles, std::span<const long double> velocities)
{
    engine->WriteRow(angles, velocities);
    blowUp.EnergyAdded();
    Refresh();
}

void ScriptChain::PlaceKink(const KinkPlacement& placement)
{
    PlayOptions play;
    play.Placements.push_back(placement);
    CheckPlayOptions(play, engine->Params());
    InsertKink(*engine, placement);
    // Added kinks and starts are appended to the summary's start column, so it lists what was put
    // on the row after the build as well.
    AddStartItem(summary.Start, StartItem(placement));
    blowUp.EnergyAdded();
    Refresh();
}

void ScriptChain::PutStart(const StartState& start)
{
    std::vector<StartState> starts{start};
    CheckStartOptions(starts, engine->Params(), engine->CurrentEnds());
    ApplyStart(*engine, EndsOfRow(engine->CurrentEnds()), start);
    AddStartItem(summary.Start, StartItem(start));
    blowUp.EnergyAdded();
    Refresh();
}

SavedState ScriptChain::State() const
{
    // pendingDrives, not the options, so the saved state holds only the drives that the steps have
    // not yet passed.
    return {engine->SaveState(), pendingDrives};
}

void ScriptChain::DriveAgain()
{
    engine->DriveAgain();
    blowUp.EnergyAdded();
    Refresh();
}

Summary ScriptChain::CurrentSummary() const
{
    Summary current = summary;
    // The summary is copied so the stored one is unchanged. Its end time is the engine's present
    // time, and an absent blow-up warning becomes an empty text.
    current.EndTime = engine->Time();
    current.Warning = blowUp.Warning().value_or("");
    kinkFigures.Fill(current);
    return current;
}

} // namespace soliton
