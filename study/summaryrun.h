#pragma once

#include "model/engine.h"
#include "runner/options.h"
#include "study/summary.h"

// Builds engine's row from params; throws ChainRefused, with the model's
// message, for parameters the model refuses.
void BuildChain(Engine& engine, const ChainParams& params);

// Runs the chain of options once, as RunChain runs its first run, without
// writing the course, and sums the run up.
//
// Every tick or step ends as the window's redraw does (the front found once,
// then the three energies), so that the run follows the course soliton-run
// writes bit for bit and faults where it would. The drive's end is seen after
// the very step that ends it.
//
// Throws ChainRefused when the model refuses the parameters. A floating-point
// fault ends the run early and goes in the summary's Ended, with the tick or
// step it came in.
Summary RunSummary(const RunOptions& options);
