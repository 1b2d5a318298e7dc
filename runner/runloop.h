#pragma once

#include "csvwriter.h"
#include "mapimage.h"
#include "options.h"
#include "progress.h"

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

// Runs the chain of options in the global Sol, options.Runs times, each run
// after InitChain, and writes the header and its rows to csv.
//
// Every tick or step ends as the window's redraw does: FindFront once, then
// the three energies. They are formed even for a row that --every leaves out,
// so that a run faults exactly where the window would.
//
// With options.Kinks, the kink tracker follows every tick or step, so that
// its speed fit sees the rows --every leaves out too. map, when not null,
// gets a line for every row written.
//
// Throws ChainRefused when InitChain refuses the parameters, before anything
// of that run is written, and RunFault for a fault during a run, once the rows
// before it are flushed. progress, when not null, is kept up to date.
void RunChain(const RunOptions& options, CsvWriter& csv, Progress* progress, MapImage* map = nullptr);
