#pragma once

#include "model/chain.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soliton {

enum class Way {
    Timer, // each count a tick: 300 x (StepRK, FindFront once the drive is off), then the redraw
    Step,  // each count a Step command: StepRK, then the redraw
};

// What the window's calls give in this process, in the columns of soliton-run
// with --state: run, count, time, driving, front, kinetic, potential, spring,
// total, every phi, every omega.
struct Replay {
    std::vector<std::vector<long double>> Rows; // those due by every
    std::string Fault;                          // what() of the fault that ended it, if one did
    std::int32_t FaultCount = 0;                // the tick or step it came in
    int FaultStep = 0;                          // the step of that tick after which it came; 0 in the redraw
};

// Starts from stage arrays as a new process has them, then makes runs runs of
// length ticks or steps, each after InitChain(params) and followed, as every
// tick and step is, by the redraw's FindFront and energies. A row is kept for
// every count divisible by every, and for the last.
Replay ReplayRuns(const ChainParams& params, Way way, std::int32_t length, std::int32_t every, std::int32_t runs);

} // namespace soliton
