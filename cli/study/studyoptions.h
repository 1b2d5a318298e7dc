#pragma once

#include "study/grid.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace soliton {

// The options of a study, taken out of soliton-run's command line; the rest
// is the runner's.
struct StudyOptions {
    bool Summary = false;                // --summary
    std::vector<Sweep> Sweeps;           // --sweep, in the order given
    std::optional<std::int64_t> Jobs;    // --jobs
    Part Share;                          // --part
    std::optional<std::string> Resume;   // --resume FILE
    std::vector<std::string> Merge;      // --merge FILE...
    std::optional<std::string> Plot;     // --plot FILE.png
    std::optional<std::string> PlotY;    // --plot-y COLUMN
    bool Help = false;                   // --help, left to the runner
    std::vector<std::string> RunnerArgs; // everything else, in order
    bool Any = false;                    // some option of a study was given
};

// Takes the study's options out of args (the arguments after the program
// name). A value is the next argument or follows an '=', as for the runner's
// options; --merge takes every argument up to the next option. Checks each
// value on its own and how the options go together, not the runner's
// options. Throws OptionError.
StudyOptions SplitStudyOptions(std::span<const char* const> args);

} // namespace soliton
