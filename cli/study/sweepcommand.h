#pragma once

#include "study/grid.h"
#include "study/studyoptions.h"
#include "study/summaryfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soliton {

class JobPool;

// A sweep: its plan checked in full before anything runs, then its sets run
// over a pool of processes, rows written in set order as they are due.
class SweepCommand {
public:
    // Checks the runner's options, every swept value, the plot's file and
    // the output to resume from. Throws OptionError and SummaryFileError.
    explicit SweepCommand(const StudyOptions& study);

    // Runs the sets and returns the exit status, having reported what went
    // wrong on standard error.
    int Run();

private:
    // Starts the run of set in a process of pool's.
    void Start(JobPool& pool, std::int64_t set);

    // Refuses, before anything runs, a plot that could not be written where
    // it is asked for.
    static void CheckPlotPath(const std::string& path);

    // Leaves out the sets the earlier output at path has rows for, once sure
    // it is an output of this very sweep.
    void Resume(const std::string& path);

    const StudyOptions& study;
    const std::vector<std::string>& args;
    bool exact;
    Grid grid;
    std::vector<std::int64_t> sets; // to run, in order
    std::vector<SetRow> plotted;    // rows for the plot, when one is asked for
};

} // namespace soliton
