#pragma once

#include "study/grid.h"
#include "runner/options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soliton {

// The runner's options that args, soliton-run's arguments less the study's,
// give. Throws OptionError.
RunOptions ParseRunnerArgs(const std::vector<std::string>& args);

// The runner's options of one set of grid: args, then --NAME=value for each
// sweep, which overrides the option's value in args. Throws OptionError.
RunOptions SetRunOptions(const std::vector<std::string>& args, const Grid& grid, std::int64_t set);

// Checks every value of every sweep of grid as the runner and the model would
// take it, each with the other parameters as args give them: the runner's
// check of the option's text, then the model's refusal of the chain (a count
// below 2 or beyond the memory, a zero spacing). Throws OptionError naming the
// sweep and the value. A refusal that needs two swept values together shows
// only in that set's row.
void CheckSweepValues(const std::vector<std::string>& args, const Grid& grid);

// Refuses (OptionError naming --jobs) a sweep whose runs, jobs of them at
// once, could take more than half the memory available between them, as a
// single run may take no more than half: each run is counted at the largest
// row that any swept value gives, in its engine's bytes per pendulum.
void CheckSweepMemory(const std::vector<std::string>& args, const Grid& grid, std::int64_t jobs);

} // namespace soliton
