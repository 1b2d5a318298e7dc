#pragma once

#include "run/receiver.h"
#include "runner/options.h"
#include "study/kinkfigures.h"
#include "study/summary.h"

namespace soliton {

// The figures of a summary, gathered from a run's steps and samples: the
// drive's end (seen after the very step that ends it) and the total energy
// just after it, the energy of the last sample, and every sample's row for
// the kink figures.
class SummaryReceiver final : public Receiver {
public:
    SummaryReceiver(Summary& summary, KinkFigures& kinks) : summary(summary), kinks(kinks) {}

    void AfterStep(Engine& engine, const StepTaken& step) override;
    bool WantsRow(const Sample&) const override { return true; }
    void Receive(const Sample& sample, const SampleRow& row) override;

private:
    Summary& summary;
    KinkFigures& kinks;
};

// Runs the chain of options once through the one run, as RunChain runs its
// first run, without writing the course, and sums the run up: the placed
// kinks and the drives again of options take part as in the course, so the
// summary's final time, energy and charge are those of the course's last row.
//
// The drive's end is seen after the very step that ends it (the last one,
// after a drive again).
//
// The states of --save-state and --save-state-at are saved as in a course
// (RunChain): a state file that cannot be written throws StateFileError, and
// a time of --save-state-at a run that ended well never reached throws
// std::runtime_error.
//
// Throws ChainRefused when the model refuses the parameters. A floating-point
// fault ends the run early and goes in the summary's Ended, with the tick or
// step it came in.
Summary RunSummary(const RunOptions& options);

// The summary's start column for options: each start as its option without
// the dashes, '=' and its value (StartText), then each kink and antikink as
// kink=X0:V, in the order they are put on the row, separated by ';'.
std::string StartColumn(const RunOptions& options);

// One item of the start column: a start as its option's name without the
// dashes, '=' and its value; a kink or antikink as kink=X0:V or
// antikink=X0:V.
std::string StartItem(const StartState& start);
std::string StartItem(const KinkPlacement& placement);

// column with item added after its items, separated by ';'.
void AddStartItem(std::string& column, const std::string& item);

} // namespace soliton
