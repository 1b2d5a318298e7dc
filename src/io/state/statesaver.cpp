/*
 * Saves a plan's last run to state files: Started keeps that run's engine and the plan's
 * drive-again times, AfterStep refreshes those times from each step and writes saves now due, and
 * Receive writes the end file at the last sample. The saved flags keep each save to one write.
 */
#include "state/statesaver.h"

#include <utility>

namespace soliton {

StateSaver::StateSaver(const RunPlan& plan, std::string endFile, std::vector<StateSave> saves)
    : plan(plan), endFile(std::move(endFile)), saves(std::move(saves)), saved(this->saves.size(), false)
{
}

void StateSaver::Started(const Engine& started, std::int32_t run)
{
    // Only the run numbered plan.Runs is kept; for earlier runs engine stays null, so AfterStep
    // and Receive do nothing.
    if (run != plan.Runs)
        return;
    engine = &started;
    pending = plan.DriveAgainTimes;
    // Checking at the reset's boundary lets a save at time 0 be written before any step.
    SaveDue();
}

void StateSaver::AfterStep(Engine&, const StepTaken& step)
{
    if (!engine)
        return;
    // Copied each step so a save holds only the drives again still to come.
    pending.assign(step.PendingDriveAgain.begin(), step.PendingDriveAgain.end());
    SaveDue();
}

void StateSaver::Receive(const Sample& sample, const SampleRow&)
{
    if (engine && !endFile.empty() && IsLastSample(plan, sample))
        Save(endFile);
}

std::vector<StateSave> StateSaver::Missed() const
{
    std::vector<StateSave> missed;
    for (std::size_t i = 0; i < saves.size(); ++i)
        if (!saved[i])
            missed.push_back(saves[i]);
    return missed;
}

void StateSaver::SaveDue()
{
    for (std::size_t i = 0; i < saves.size(); ++i) {
        if (saved[i] || !TimeReached(saves[i].Time, plan.Params.Dt, engine->Time()))
            continue;
        Save(saves[i].File);
        // Set after the write, so a write that throws leaves the save among the missed.
        saved[i] = true;
    }
}

void StateSaver::Save(const std::string& file) const
{
    WriteStateFile(file, {engine->SaveState(), pending});
}

} // namespace soliton
