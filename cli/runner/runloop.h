#pragma once

#include "run/run.h"
#include "files/csvwriter.h"
#include "runner/mapimage.h"
#include "runner/options.h"
#include "runner/progress.h"
#include "state/statesaver.h"

#include <span>

namespace soliton {

// Runs the chain of options through the one run (run/run.h) on engine, which
// is of options.Precision, options.Runs times, each run after the engine's
// Init, and writes the header and its rows to csv. The receivers of more
// follow the run too, after the course and before the progress line and the
// interruption check. Sets the model's thread count to
// options.Threads when that is not 0.
//
// With options.Kinks, the kink tracker follows every sample, so that its speed
// fit sees the rows --every leaves out too. map, when not null, gets a line
// for every row written.
//
// Throws ChainRefused when Init refuses the parameters, before anything of
// that run is written, and RunFault for a fault during a run, once the rows
// before it are flushed. progress, when not null, is kept up to date.
//
// The states of --save-state and --save-state-at are saved from the last
// run as it goes; a state file that cannot be written ends the run with a
// StateFileError once the rows before it are flushed, and a time of
// --save-state-at the run never reached throws std::runtime_error after it.
void RunChain(const RunOptions& options, Engine& engine, CsvWriter& csv, Progress* progress, MapImage* map = nullptr,
              std::span<Receiver* const> more = {});

// Throws std::runtime_error, naming the time and the file, when saver has a
// save whose time its run never reached.
void CheckStatesSaved(const StateSaver& saver);

} // namespace soliton
