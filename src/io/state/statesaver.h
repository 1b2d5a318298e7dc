#pragma once

#include "run/plan.h"
#include "run/receiver.h"
#include "state/statefile.h"

#include <string>
#include <vector>

namespace soliton {

// A state to save during a run: the file, and the simulated time (s) at
// whose step boundary it is taken.
struct StateSave {
    long double Time = 0;
    std::string File;
};

// Saves the state of the last run of a plan, its drives again still to come
// included: to EndFile (if not empty) at its last sample, and to each save's
// file at the first step boundary (the reset's or a step's) whose time is
// within half a step of the save's time or beyond, the rule a run to a
// simulated time ends by. A file that cannot be written ends the run with a
// StateFileError.
class StateSaver final : public Receiver {
public:
    StateSaver(const RunPlan& plan, std::string endFile, std::vector<StateSave> saves);

    void Started(const Engine& engine, std::int32_t run) override;
    void AfterStep(Engine& engine, const StepTaken& step) override;
    void Receive(const Sample& sample, const SampleRow& row) override;

    // The saves of the last run not taken: their time was never reached.
    std::vector<StateSave> Missed() const;

private:
    void SaveDue();
    void Save(const std::string& file) const;

    const RunPlan& plan;
    std::string endFile;
    std::vector<StateSave> saves;
    std::vector<bool> saved;
    const Engine* engine = nullptr; // the last run's
    std::vector<long double> pending;
};

} // namespace soliton
