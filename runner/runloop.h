#pragma once

#include "runner/csvwriter.h"
#include "runner/mapimage.h"
#include "runner/options.h"
#include "runner/progress.h"

#include <stdexcept>

// The model refused to build the chain from the parameters given.
class ChainRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A floating-point fault stopped a run; the message names the fault and the
// run, tick or step, and call in which it came.
class RunFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the chain of options with the engine of options.Arithmetic (the
// extended one works in the global Sol), options.Runs times, each run after
// the engine's Init, and writes the header and its rows to csv. Sets the
// model's thread count to options.Threads when that is not 0.
//
// Every tick or step ends as the window's redraw does: FindFront once, then
// the three energies. They are formed even for a row that --every leaves out,
// so that a run faults exactly where the window would.
//
// With options.Kinks, the kink tracker follows every tick or step, so that
// its speed fit sees the rows --every leaves out too. map, when not null,
// gets a line for every row written.
//
// The kinks of options.Play are added to each run's row after its reset, and
// the first pendulum is driven again before the first step taken at or after
// each of its times.
//
// Throws ChainRefused when Init refuses the parameters, before anything
// of that run is written, and RunFault for a fault during a run, once the rows
// before it are flushed. progress, when not null, is kept up to date.
void RunChain(const RunOptions& options, CsvWriter& csv, Progress* progress, MapImage* map = nullptr);
