#pragma once

#include "model/chain.h"
#include "model/step.h"

#include <array>
#include <cstdint>

namespace soliton {

// The moving states the benchmarks start from.
enum class BenchStart {
    // Released, the pendulums spread over all angles (pendulum i at
    // i * 2.39996 rad) and turning at assorted speeds: sines of large
    // arguments everywhere.
    GeneralAngles,
    // The window's default chain right after the step that ended its drive: a
    // kink near the first pendulum, small waves ahead of it and, further on,
    // pendulums at tiny angles.
    AfterDrive,
};

// Short name of a state, for benchmark names.
const char* StateName(BenchStart state);

// Everything the model keeps between steps: Sol, the stage arrays and
// FrontIndex.
struct ModelSnapshot {
    Soliton sol;
    std::array<Kr, 4> k;
    std::int32_t frontIndex = 0;

    static ModelSnapshot Capture();

    // Puts the snapshot back into the model's globals. The arrays there are
    // overwritten in place when they are long enough, so a restore between
    // two timed steps allocates nothing.
    void Restore() const;
};

// The state of n pendulums, built on first use (from a model as fresh as at
// program start) and kept for the rest of the process.
const ModelSnapshot& StartOf(BenchStart state, std::int32_t n);

} // namespace soliton
