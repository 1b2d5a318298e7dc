/*
 * Runs one chain once and condenses it into a Summary. RunSummary trims the plan to one run and
 * hands the run four receivers: a SummaryReceiver, a blow-up watch, a state saver and an
 * interruption check. The SummaryReceiver writes into the Summary and KinkFigures it was given as
 * the run steps and samples. Once the run ends, by itself or by a fault or an interruption, the
 * end time, the warning and the kink figures are filled in. StartColumn and its helpers build the
 * start column text.
 */
#include "study/summaryrun.h"

#include "model/engine.h"
#include "model/fpfault.h"
#include "model/rowenergies.h"
#include "run/blowupwatch.h"
#include "run/run.h"
#include "runner/interruption.h"
#include "runner/runloop.h"
#include "state/statesaver.h"
#include "study/kinkfigures.h"
#include "study/studyparameters.h"

#include <memory>
#include <string>

namespace soliton {

namespace {

// Where a fault came: " after the reset", " in tick 3", " in step 17".
std::string Where(const RunPlace& place)
{
    // A count of 0 means the fault came before any tick or step.
    if (place.Count == 0)
        return " after the reset";
    return (place.Mode != Advance::Steps ? " in tick " : " in step ") + std::to_string(place.Count);
}

} // namespace

// Notes the release when the step is the one that ends the drive.
void SummaryReceiver::AfterStep(Engine& engine, const StepTaken& step)
{
    // Only a step that drove, after which the engine no longer drives, ends the drive; a later
    // drive again overwrites both figures, so the last release is kept.
    if (!step.WasDriving || engine.Driving())
        return;
    summary.DriveEnd = engine.Time();
    // Formed only for the summary: a fault here leaves the figure empty
    // and the run, which never forms it, going.
    try {
        summary.ReleaseEnergy = EnergiesOf(engine).Total;
    } catch (const FloatingPointError&) {
        summary.ReleaseEnergy.reset();
    }
}

void SummaryReceiver::Receive(const Sample& sample, const SampleRow& row)
{
    // Overwritten on each sample, so the last sample's total remains.
    summary.FinalEnergy = sample.Total;
    kinks.Add(sample.Time, row.Angles);
}

Summary RunSummary(const RunOptions& options)
{
    RunPlan plan = PlanOf(options);
    plan.Runs = 1;
    const std::unique_ptr<Engine> engine = MakeEngine(plan.Precision);
    Summary summary;
    summary.Params = options.Params;
    summary.Method = options.Method;
    summary.Ends = options.Ends;
    KinkFigures kinks(options.Params, options.Ends.Ring);
    summary.Start = StartColumn(options);
    SummaryReceiver receiver(summary, kinks);
    BlowUpWatch blowUp(options.Params);
    StateSaver saver(plan, options.SaveStateFile, options.StateSaves);
    InterruptionCheck interruption(plan);
    try {
        // A fault or interruption is caught so that the summary is still returned with what was
        // gathered; any other exception leaves RunSummary.
        Run(*engine, plan, {&receiver, &blowUp, &saver, &interruption}).CarryOut();
    } catch (const RunFault& e) {
        summary.Ended = e.Fault() + Where(e.Place());
    } catch (const RunInterrupted& e) {
        summary.Ended = e.what();
    }
    // Read after the run, so it is the time at which a fault or an interruption stopped it.
    summary.EndTime = engine->Time();
    summary.Warning = blowUp.Warning().value_or("");
    kinks.Fill(summary);
    // The saves are checked only for a run that ended well.
    if (summary.Ended == "ok")
        CheckStatesSaved(saver);
    return summary;
}

std::string StartColumn(const RunOptions& options)
{
    std::string column;
    for (const StartState& start : options.Starts)
        AddStartItem(column, StartItem(start));
    for (const KinkPlacement& placement : options.Play.Placements)
        AddStartItem(column, StartItem(placement));
    return column;
}

std::string StartItem(const StartState& start)
{
    return std::string(StartName(start)) + "=" + StartText(start);
}

std::string StartItem(const KinkPlacement& placement)
{
    return std::string(placement.Kind == Twist::Kink ? "kink=" : "antikink=") + ShortestText(placement.Position) +
           ":" + ShortestText(placement.Speed);
}

void AddStartItem(std::string& column, const std::string& item)
{
    // The separator goes only between items, never before the first.
    column += (column.empty() ? "" : ";") + item;
}

} // namespace soliton
